/*
 * Builds the line a monitor shows for an RDM message or a discovery reply. MessageText writes the
 * fields from left to right, then passes the message to DecodeParameterData and the result to
 * DataText. DataText lets std::visit pick the DataWords overload for the kind of data held, or
 * falls back to the raw bytes. Nothing here keeps state between calls; the lookups of names return
 * an empty string for an unknown number, and the callers then write the number in hex.
 */
#include "rdm/RdmText.h"

#include "rdm/RdmNames.h"

#include <cstdio>
#include <variant>

namespace rdm {

namespace {

std::string Hex(unsigned value, int digits)
{
    // The digits are a minimum: 0x61 with 4 gives "0x0061", and a larger value is written longer,
    // not cut. Even 8 digits need only 11 characters with the prefix and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string Bytes(const std::vector<std::uint8_t>& data)
{
    std::string text = "data";
    // Exactly a space, two digits and the terminator; a byte never needs more.
    char hex[4];
    for (const std::uint8_t b : data) {
        std::snprintf(hex, sizeof hex, " %02X", b);
        text += hex;
    }
    return text;
}

// The parameter data of each kind read, in words.
struct DataWords {
    // std::visit needs an overload for every alternative, though DataText deals with this one
    // before it visits.
    std::string operator()(const std::monostate&) const { return {}; }
    std::string operator()(const DeviceInfoData& d) const
    {
        // A start address of 0xFFFF stands for a device without one and reads "none". The protocol
        // version holds the major number in its high byte and the minor in its low byte, so 0x0100
        // reads "1.0".
        return "footprint " + std::to_string(d.footprint) + ", start address " +
            (d.startAddress == 0xFFFF ? std::string("none") : std::to_string(d.startAddress)) + ", personality " +
            std::to_string(d.personality) + " of " + std::to_string(d.personalities) + ", model " + Hex(d.modelId, 4) +
            ", category " + Hex(d.productCategory, 4) + ", software " + Hex(d.softwareVersionId, 8) + ", sub-devices " +
            std::to_string(d.subDeviceCount) + ", sensors " + std::to_string(d.sensorCount) + ", protocol " +
            std::to_string(d.protocolVersion >> 8) + "." + std::to_string(d.protocolVersion & 0xFF);
    }
    std::string operator()(const StartAddressData& d) const
    {
        return "start address " + std::to_string(d.startAddress);
    }
    std::string operator()(const LabelData& d) const { return Quoted(d.label); }
    std::string operator()(const PersonalityData& d) const
    {
        std::string text = "personality " + std::to_string(d.personality);
        // The count is optional: with it the text is "personality 2 of 4", without it "personality
        // 2".
        if (d.personalities)
            text += " of " + std::to_string(*d.personalities);
        return text;
    }
    std::string operator()(const PersonalityDescriptionData& d) const
    {
        return "personality " + std::to_string(d.personality) + ", footprint " + std::to_string(d.footprint) + ": " +
            Quoted(d.description);
    }
    std::string operator()(const IdentifyData& d) const { return d.on ? "on" : "off"; }
    std::string operator()(const SupportedParametersData& d) const
    {
        // An empty list reads "none", because MessageText would leave out an empty text together
        // with its colon.
        std::string text;
        for (const std::uint16_t pid : d.pids)
            text += (text.empty() ? "" : ", ") + PidText(pid);
        return text.empty() ? "none" : text;
    }
    std::string operator()(const StatusMessagesData& d) const
    {
        std::string text = std::to_string(d.messages.size()) + (d.messages.size() == 1 ? " message" : " messages");
        for (const StatusMessage& s : d.messages)
            text += ", sub " + std::to_string(s.subDevice) + " type " + std::to_string(s.type) + " id " +
                Hex(s.messageId, 4) + " (" + std::to_string(s.value1) + ", " + std::to_string(s.value2) + ")";
        return text;
    }
    std::string operator()(const SensorValueData& d) const
    {
        return "sensor " + std::to_string(d.sensor) + ": " + std::to_string(d.present) + " (lowest " +
            std::to_string(d.lowest) + ", highest " + std::to_string(d.highest) + ", recorded " +
            std::to_string(d.recorded) + ")";
    }
    std::string operator()(const UniqueBranchData& d) const { return UidText(d.lower) + " to " + UidText(d.upper); }
    std::string operator()(const MuteData& d) const
    {
        std::string text = "control " + Hex(d.control, 4);
        if (d.binding)
            text += ", binding " + UidText(*d.binding);
        return text;
    }
    std::string operator()(const AckTimerData& d) const
    {
        // The delay is in tenths of a second; 25 gives "2.5 s" by integer division and remainder,
        // without floating point.
        return "again in " + std::to_string(d.tenths / 10) + "." + std::to_string(d.tenths % 10) + " s";
    }
    std::string operator()(const NackData& d) const
    {
        const std::string name = NackReasonName(d.reason);
        return name.empty() ? "reason " + Hex(d.reason, 4) : name;
    }
};

} // namespace

std::string CommandText(std::uint8_t commandClass)
{
    // There is no default: a number that matches no case falls through to the hex form below.
    switch (commandClass) {
    case DiscoveryCommand:
        return "DISCOVERY";
    case DiscoveryCommandResponse:
        return "DISCOVERY_RESPONSE";
    case GetCommand:
        return "GET";
    case GetCommandResponse:
        return "GET_RESPONSE";
    case SetCommand:
        return "SET";
    case SetCommandResponse:
        return "SET_RESPONSE";
    }
    return "command class " + Hex(commandClass, 2);
}

std::string PidText(std::uint16_t pid)
{
    const std::string name = PidName(pid);
    return name.empty() ? "PID " + Hex(pid, 4) : name;
}

std::string DataText(const Message& message, const ParameterData& data)
{
    // Data that was not decoded is shown as bytes, so it stays visible. An empty result means that
    // there was no data at all.
    if (std::holds_alternative<std::monostate>(data))
        return message.data.empty() ? std::string() : Bytes(message.data);
    return std::visit(DataWords{}, data);
}

bool IsDiscovery(const Message& message)
{
    return message.commandClass == DiscoveryCommand || message.commandClass == DiscoveryCommandResponse;
}

std::string MessageText(const Message& m)
{
    std::string text = CommandText(m.commandClass) + " " + PidText(m.pid);
    // One field of the message has two meanings: the response type in a response, the port in a
    // request. This flag decides which one is written, and where.
    const bool response = IsResponse(m.commandClass);
    if (response) {
        const std::string type = ResponseTypeName(m.portOrResponse);
        text += " " + (type.empty() ? "response type " + Hex(m.portOrResponse, 2) : type);
    }
    text += " " + UidText(m.source) + " -> " + UidText(m.destination) + " tn " + std::to_string(m.transaction);
    // A request shows its sub-device even when it is 0; a response names it only when it is not
    // the root device.
    if (!response)
        text += " port " + std::to_string(m.portOrResponse) + " sub " + std::to_string(m.subDevice);
    else if (m.subDevice != 0)
        text += " sub " + std::to_string(m.subDevice);
    if (response && m.messageCount != 0)
        text += " queued " + std::to_string(m.messageCount);
    // The data is decoded even when the checksum is bad; the note at the end of the line then
    // tells the reader to doubt it.
    const std::string data = DataText(m, DecodeParameterData(m));
    if (!data.empty())
        text += ": " + data;
    if (!m.ChecksumOk())
        text += " (checksum bad: " + Hex(m.checksum, 4) + ", computed " + Hex(m.computed, 4) + ")";
    return text;
}

std::string ReplyText(const DiscoveryReply& reply)
{
    // This must be asked first: after a collision the line gives the two checksums and no UID.
    if (reply.Collision())
        return "discovery reply: collision (checksum " + Hex(reply.checksum, 4) + ", computed " +
            Hex(reply.computed, 4) + ")";
    return "discovery reply " + UidText(reply.uid);
}

} // namespace rdm
