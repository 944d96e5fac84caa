/*
 * Turns a frame's RDM content into text lines or a JSON member. RdmOf decides whether a frame
 * yields a reading at all, and the other public functions work on that reading. JSON is built by
 * JsonObject, which appends straight to a string owned by its caller; nested objects are finished
 * as strings of their own and then put in whole.
 */
#include "tools/dump/RdmOutput.h"

#include "rdm/ParameterData.h"
#include "rdm/RdmNames.h"
#include "rdm/RdmText.h"
#include "recording/FrameFormat.h"
#include "tools/dump/SenderText.h"

#include <variant>

namespace {

// Adds "key": value to the object being written in `out`.
class JsonObject {
public:
    // The brace is written at once because Key looks for it to recognise an object without
    // members. The string is held by reference and must outlive this object.
    explicit JsonObject(std::string& out) : FOut(out) { FOut += '{'; }
    void Text(const char* key, const std::string& value)
    {
        Key(key);
        AppendJsonString(value, FOut);
    }
    void TextOrNull(const char* key, const std::string& value)
    {
        if (value.empty()) {
            Key(key);
            FOut += "null";
        } else {
            Text(key, value);
        }
    }
    void Number(const char* key, long long value)
    {
        Key(key);
        FOut += std::to_string(value);
    }
    // `json` goes in unescaped, so it must already be a complete JSON value, such as true or a
    // finished object.
    void Raw(const char* key, const std::string& json)
    {
        Key(key);
        FOut += json;
    }
    // Called once, after the last member; no destructor does it.
    void Close() { FOut += '}'; }

private:
    void Key(const char* key)
    {
        // The string's last character tells whether a member came before: '{' means none, so no
        // comma. This holds because no value written here ends in '{': texts end in a quote,
        // numbers in a digit, objects in '}'. Two numbers a and b thus give {"a":1,"b":2}.
        if (FOut.back() != '{')
            FOut += ',';
        AppendJsonString(key, FOut);
        FOut += ':';
    }
    std::string& FOut;
};

// An object of its own, its members written by `fill`.
template <class Fill>
std::string Object(Fill fill)
{
    std::string out;
    JsonObject o(out);
    fill(o);
    o.Close();
    return out;
}

// The parameter data as an object, for the kinds whose keys the json lines
// carry; empty for the others, which the text format says in words.
struct DataObject {
    std::string operator()(const std::monostate&) const { return {}; }
    std::string operator()(const rdm::DeviceInfoData& d) const
    {
        return Object([&](JsonObject& o) {
            o.Number("protocol_version", d.protocolVersion);
            o.Number("model_id", d.modelId);
            o.Number("product_category", d.productCategory);
            o.Number("software_version_id", d.softwareVersionId);
            o.Number("footprint", d.footprint);
            o.Number("personality", d.personality);
            o.Number("personalities", d.personalities);
            o.Number("start_address", d.startAddress);
            o.Number("sub_device_count", d.subDeviceCount);
            o.Number("sensor_count", d.sensorCount);
        });
    }
    std::string operator()(const rdm::StartAddressData& d) const
    {
        return Object([&](JsonObject& o) { o.Number("start_address", d.startAddress); });
    }
    std::string operator()(const rdm::LabelData& d) const
    {
        return Object([&](JsonObject& o) { o.Text("label", d.label); });
    }
    std::string operator()(const rdm::UniqueBranchData& d) const
    {
        return Object([&](JsonObject& o) {
            o.Text("lower_uid", rdm::UidText(d.lower));
            o.Text("upper_uid", rdm::UidText(d.upper));
        });
    }
    // Takes the kinds without an overload above, since an exact non-template match is preferred. A
    // new kind of data therefore compiles without a change here and yields no object until it gets
    // its own overload.
    template <class Other>
    std::string operator()(const Other&) const
    {
        return {};
    }
};

void AppendMessage(const rdm::Message& m, JsonObject& o)
{
    o.TextOrNull("command_class", rdm::CommandClassName(m.commandClass));
    // PIDs from 0x8000 up are left to manufacturers, so no name is looked up for them: 0x8001
    // gives "pid":null with "pid_number":32769.
    o.TextOrNull("pid", m.pid >= 0x8000 ? std::string() : rdm::PidName(m.pid));
    o.Number("pid_number", m.pid);
    o.Text("source_uid", rdm::UidText(m.source));
    o.Text("destination_uid", rdm::UidText(m.destination));
    o.Number("transaction", m.transaction);
    const rdm::ParameterData data = rdm::DecodeParameterData(m);
    // One field of the message holds the port ID in a request and the response type in a response;
    // the command class decides which key it is written under.
    if (rdm::IsResponse(m.commandClass)) {
        o.TextOrNull("response_type", rdm::ResponseTypeName(m.portOrResponse));
        if (const auto* nack = std::get_if<rdm::NackData>(&data))
            o.TextOrNull("nack_reason", rdm::NackReasonName(nack->reason));
    } else {
        o.Number("port_id", m.portOrResponse);
    }
    o.Number("message_count", m.messageCount);
    o.Number("sub_device", m.subDevice);
    o.Number("data_length", static_cast<long long>(m.data.size()));
    o.Text("checksum", m.ChecksumOk() ? "ok" : "bad");
    // The empty string from DataObject means that there is nothing to show, and the key is then
    // left out rather than written as null.
    if (const std::string object = std::visit(DataObject{}, data); !object.empty())
        o.Raw("data", object);
}

std::string ReplyObject(const rdm::DiscoveryReply& reply)
{
    return Object([&](JsonObject& o) {
        o.Text("uid", rdm::UidText(reply.uid));
        o.Text("checksum", reply.ChecksumOk() ? "ok" : "bad");
        // Raw, so that the value is the JSON boolean and not the text "true". Without a collision
        // the key is absent.
        if (reply.Collision())
            o.Raw("collision", "true");
    });
}

} // namespace

std::optional<rdm::RdmReading> RdmOf(const DmxFrame& frame)
{
    // A frame received with an error is shown as its bytes and status only:
    // what it holds may have been misread.
    if (!frame.startCode || frame.status != 0)
        return std::nullopt;
    return rdm::ReadRdm(*frame.startCode, frame.slots);
}

bool IsDiscoveryTraffic(const rdm::RdmReading& reading)
{
    // A frame refused as a message has no inner message and so does not count as discovery, while
    // a reply counts whatever its checksum.
    return reading.reply ||
        (reading.message && reading.message->message && rdm::IsDiscovery(*reading.message->message));
}

void AppendRdmLines(const rdm::RdmReading& reading, std::string& out)
{
    // Message and reply are tested separately, so a reading with neither adds no line.
    if (reading.message) {
        out += RdmLinePrefix;
        if (reading.message->message)
            out += rdm::MessageText(*reading.message->message);
        else
            out += std::string("not a message: ") + rdm::RefusalText(*reading.message->refusal);
        out += '\n';
    }
    if (reading.reply) {
        out += RdmLinePrefix;
        out += rdm::ReplyText(*reading.reply);
        out += '\n';
    }
}

std::string JsonRdmMember(const rdm::RdmReading& reading)
{
    std::string member = "\"rdm\":";
    // Opens the object right behind the key, which leaves '{' as the last character for the first
    // member.
    JsonObject o(member);
    if (reading.message && reading.message->message)
        AppendMessage(*reading.message->message, o);
    else if (reading.message && reading.message->refusal)
        o.Text("refused", rdm::RefusalText(*reading.message->refusal));
    if (reading.reply)
        o.Raw("discovery_reply", ReplyObject(*reading.reply));
    o.Close();
    return member;
}
