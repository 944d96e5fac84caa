/*
 * Decodes a message's parameter data into the variant type that fits its command class, parameter
 * ID and size. Requests and responses part first, and responses then part by response type. Each
 * branch compares the size with the exact layout before it reads through a Fields cursor, which
 * checks nothing itself, so a new branch needs its own size test. What matches no branch comes
 * back as std::monostate. The message's checksum is not looked at here.
 */
#include "rdm/ParameterData.h"

#include "rdm/RdmNames.h"
#include "text/PrintableText.h"

#include <span>
#include <string_view>

namespace rdm {

namespace {

constexpr std::size_t MaxLabel = 32;

// The data's fields in order; every read is checked against the length
// before the decoder starts.
class Fields {
public:
    explicit Fields(std::span<const std::uint8_t> data) : FData(data) {}
    std::uint8_t U8() { return FData[FAt++]; }
    std::uint16_t U16()
    {
        // Kept in a local because C++ does not fix which operand of | is evaluated first; two U8
        // calls in one expression could swap the bytes.
        const auto high = U8();
        return static_cast<std::uint16_t>(high << 8 | U8());
    }
    // Two's complement: the bytes FF F6 read as 0xFFF6 and become -10.
    std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
    std::uint32_t U32()
    {
        const std::uint32_t high = U16();
        return high << 16 | U16();
    }
    Uid TakeUid()
    {
        const Uid uid = UidAt(FData.subspan(FAt));
        FAt += 6;
        return uid;
    }
    // Consumes everything that is left, so it has to be the last field read.
    std::string Text()
    {
        const auto rest = FData.subspan(FAt);
        FAt = FData.size();
        return PrintableText(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()));
    }
    std::size_t Left() const { return FData.size() - FAt; }

private:
    std::span<const std::uint8_t> FData;
    std::size_t FAt = 0;
};

bool IsLabel(std::uint16_t pid)
{
    return pid == DeviceLabel || pid == ManufacturerLabel || pid == DeviceModelDescription ||
        pid == SoftwareVersionLabel;
}

// A SET's or DISCOVERY's request.
ParameterData Request(const Message& m)
{
    Fields f(m.data);
    const std::size_t size = m.data.size();
    if (m.commandClass == DiscoveryCommand && m.pid == DiscUniqueBranch && size == 12) {
        const Uid lower = f.TakeUid();
        return UniqueBranchData{lower, f.TakeUid()};
    }
    // A GET's request ends here, and so does discovery data other than the two 6-byte UIDs above.
    if (m.commandClass != SetCommand)
        return {};
    switch (m.pid) {
    case DmxStartAddress:
        if (size == 2)
            return StartAddressData{f.U16()};
        break;
    case DeviceLabel:
        if (size <= MaxLabel)
            return LabelData{f.Text()};
        break;
    case DmxPersonality:
        if (size == 1)
            return PersonalityData{f.U8(), std::nullopt};
        break;
    case IdentifyDevice:
        if (size == 1)
            return IdentifyData{f.U8() != 0};
        break;
    }
    return {};
}

// The reads follow the order on the wire and must keep it, since each one moves the cursor. Six
// fields of 2 bytes, one of 4 and three of 1 make the 19 bytes the caller checks for.
DeviceInfoData ReadDeviceInfo(Fields& f)
{
    DeviceInfoData d;
    d.protocolVersion = f.U16();
    d.modelId = f.U16();
    d.productCategory = f.U16();
    d.softwareVersionId = f.U32();
    d.footprint = f.U16();
    d.personality = f.U8();
    d.personalities = f.U8();
    d.startAddress = f.U16();
    d.subDeviceCount = f.U16();
    d.sensorCount = f.U8();
    return d;
}

// An ACK's data.
ParameterData Acknowledged(const Message& m)
{
    Fields f(m.data);
    const std::size_t size = m.data.size();
    // The control field alone is 2 bytes; with a binding UID it is 2 + 6 = 8.
    if (m.commandClass == DiscoveryCommandResponse && (m.pid == DiscMute || m.pid == DiscUnMute) &&
        (size == 2 || size == 8)) {
        MuteData mute{f.U16(), std::nullopt};
        if (size == 8)
            mute.binding = f.TakeUid();
        return mute;
    }
    // A label over 32 bytes goes on to the switch, which has no case for it, and ends as
    // std::monostate.
    if (m.commandClass == GetCommandResponse && IsLabel(m.pid) && size <= MaxLabel)
        return LabelData{f.Text()};
    if (m.commandClass == GetCommandResponse) {
        switch (m.pid) {
        case DeviceInfo:
            if (size == 19)
                return ReadDeviceInfo(f);
            break;
        case DmxStartAddress:
            if (size == 2)
                return StartAddressData{f.U16()};
            break;
        case DmxPersonality:
            if (size == 2) {
                const std::uint8_t current = f.U8();
                return PersonalityData{current, f.U8()};
            }
            break;
        case DmxPersonalityDescription:
            // Personality and footprint take 3 bytes, so 3 to 35 fit; at 3 the description has no
            // bytes.
            if (size >= 3 && size <= 3 + MaxLabel) {
                PersonalityDescriptionData d;
                d.personality = f.U8();
                d.footprint = f.U16();
                d.description = f.Text();
                return d;
            }
            break;
        case IdentifyDevice:
            if (size == 1)
                return IdentifyData{f.U8() != 0};
            break;
        case SupportedParameters:
            // With an odd size the last U16 would read past the end. 00 60 00 F0 gives 0x0060 and
            // 0x00F0; no data gives an empty list.
            if (size % 2 == 0) {
                SupportedParametersData d;
                while (f.Left() > 0)
                    d.pids.push_back(f.U16());
                return d;
            }
            break;
        case StatusMessages:
            // One record is 2 + 1 + 2 + 2 + 2 = 9 bytes: 18 bytes give two messages, no data an
            // empty list.
            if (size % 9 == 0) {
                StatusMessagesData d;
                while (f.Left() > 0) {
                    StatusMessage s;
                    s.subDevice = f.U16();
                    s.type = f.U8();
                    s.messageId = f.U16();
                    s.value1 = f.S16();
                    s.value2 = f.S16();
                    d.messages.push_back(s);
                }
                return d;
            }
            break;
        }
    }
    // Stands outside the GET switch so that a SET's response is read as well: 1 + 4 * 2 = 9 bytes.
    if ((m.commandClass == GetCommandResponse || m.commandClass == SetCommandResponse) && m.pid == SensorValue &&
        size == 9) {
        SensorValueData d;
        d.sensor = f.U8();
        d.present = f.S16();
        d.lowest = f.S16();
        d.highest = f.S16();
        d.recorded = f.S16();
        return d;
    }
    return {};
}

} // namespace

ParameterData DecodeParameterData(const Message& m)
{
    // Has to come first: in a request portOrResponse is the port ID, which could equal a response
    // type.
    if (!IsResponse(m.commandClass))
        return Request(m);
    Fields f(m.data);
    switch (m.portOrResponse) {
    case Ack:
        return Acknowledged(m);
    case AckTimer:
        if (m.data.size() == 2)
            return AckTimerData{f.U16()};
        break;
    case NackReason:
        if (m.data.size() == 2)
            return NackData{f.U16()};
        break;
    }
    return {};
}

} // namespace rdm
