// libFuzzer target over the RDM unit: the input's first byte is a frame's
// start code, the rest its slots. Reading never goes past the frame; a
// message read, encoded again, reads back to the same fields (and, with its
// checksum right, to the same bytes); a discovery reply read, encoded again,
// reads back to the same UID; any message's parameter data decodes or stays
// bytes.
#include "rdm/DiscoveryReply.h"
#include "rdm/ParameterData.h"
#include "rdm/RdmFrame.h"
#include "rdm/RdmMessage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <tuple>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

auto Fields(const rdm::Message& m)
{
    return std::tie(m.subStartCode, m.length, m.destination, m.source, m.transaction, m.portOrResponse, m.messageCount,
                    m.subDevice, m.commandClass, m.pid, m.data);
}

void CheckMessage(const rdm::Message& m, std::span<const std::uint8_t> slots)
{
    const std::vector<std::uint8_t> encoded = rdm::EncodeMessage(m);
    const auto again = rdm::DecodeMessage(encoded);
    Require(again.message.has_value() && again.after.empty());
    Require(Fields(*again.message) == Fields(m) && again.message->ChecksumOk());
    if (m.ChecksumOk())
        Require(encoded.size() <= slots.size() && std::equal(encoded.begin(), encoded.end(), slots.begin()));
    rdm::DecodeParameterData(m);
}

void CheckReply(const rdm::DiscoveryReply& reply)
{
    const auto again = rdm::DecodeDiscoveryReply(rdm::EncodeDiscoveryReply(reply.uid, reply.preamble));
    Require(again.has_value() && again->uid == reply.uid && again->preamble == reply.preamble && again->ChecksumOk());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The slots in a buffer of their own size, so that a read past them is caught.
    const std::vector<std::uint8_t> slots(data + 1, data + size);
    const auto reading = rdm::ReadRdm(data[0], slots);
    if (!reading)
        return 0;
    if (reading->message) {
        Require(reading->message->message.has_value() != reading->message->refusal.has_value());
        if (reading->message->message)
            CheckMessage(*reading->message->message, slots);
    }
    if (reading->reply)
        CheckReply(*reading->reply);
    return 0;
}
