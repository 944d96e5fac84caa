// lumivane-dump reading RDM off the line: the emulator tool plays a
// recording of a controller's RDM traffic between frames of levels, and the
// dump says what each frame of RDM holds, in words (text) or as a member
// "rdm" (json); --rdm keeps only RDM, --no-discovery leaves discovery out;
// what the dump wrote replays as the same frames.
#include "e2e/EmulatorProcess.h"
#include "rdm/DiscoveryReply.h"
#include "rdm/RdmMessage.h"
#include "rdm/RdmNames.h"
#include "support/DumpRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The UIDs, and the sums over them, are written out in the expected lines below (4C55:00000001,
// 7A70:12345678), so a change here means working out those checksums and strings again.
const rdm::Uid Controller{0x4C55, 0x00000001};
const rdm::Uid Spot{0x7A70, 0x12345678};

// The bytes of one message with its checksum, but without the start code, which the scene puts in
// front as the frame's own. portOrResponse is the port number in a request and the response type
// in a response.
Bytes Message(const rdm::Uid& from, const rdm::Uid& to, std::uint8_t transaction, std::uint8_t portOrResponse,
              std::uint8_t commandClass, std::uint16_t pid, Bytes data = {})
{
    rdm::Message m;
    m.source = from;
    m.destination = to;
    m.transaction = transaction;
    m.portOrResponse = portOrResponse;
    m.commandClass = commandClass;
    m.pid = pid;
    m.data = std::move(data);
    return rdm::EncodeMessage(m);
}

// The frames of the scene, each its start code and slots.
struct Frame {
    // For a discovery reply sent alone this is simply its first byte, as such a reply carries no
    // start code.
    std::uint8_t startCode;
    Bytes slots;
};

// Nine frames: levels at both ends and seven of RDM between them. The tests pick lines out by
// position and the dump is told to stop at this count, so a frame added or moved shifts their
// indexes.
std::vector<Frame> Scene()
{
    // Asks the whole range of UIDs: six bytes of lower bound, then six of upper bound.
    Bytes branch = Message(Controller, rdm::AllDevices, 1, 1, rdm::DiscoveryCommand, rdm::DiscUniqueBranch,
                           {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    const Bytes reply = rdm::EncodeDiscoveryReply(Spot, 7);
    // The reply follows the request within one frame, so this frame gives two lines in words but a
    // single JSON member holding both.
    branch.insert(branch.end(), reply.begin(), reply.end());
    Bytes badLabel = Message(Controller, Spot, 7, 1, rdm::GetCommand, rdm::DeviceLabel);
    // The last byte is the low half of the checksum: 0x042F becomes 0x042E, while the message
    // itself stays readable.
    badLabel.back() ^= 0x01;
    Bytes collision = rdm::EncodeDiscoveryReply(Spot, 2);
    const Bytes other = rdm::EncodeDiscoveryReply({0x7A70, 0x99}, 2);
    // Two replies at once are modelled as the OR of their bytes. Each UID byte travels as b|AA and
    // b|55, whose AND gives b back, so the last UID byte reads 0x78|0x99 = 0xF9. The checksums
    // 0x07F8 and 0x077D merge to 0x07FD, but the merged UID sums to 0x0879, and that mismatch
    // marks the collision.
    for (std::size_t i = 0; i < collision.size(); ++i)
        collision[i] |= other[i];
    return {
        {0x00, {10, 20, 30}},
        {rdm::StartCode, branch},
        {rdm::StartCode, Message(Controller, Spot, 5, 1, rdm::GetCommand, rdm::DeviceInfo)},
        {rdm::StartCode,
         Message(Spot, Controller, 5, rdm::Ack, rdm::GetCommandResponse, rdm::DeviceInfo,
                 {1, 0, 0x12, 0x34, 1, 1, 0, 2, 1, 3, 0, 16, 2, 4, 0, 37, 0, 0, 1})},
        {rdm::StartCode,
         Message(Spot, Controller, 6, rdm::NackReason, rdm::SetCommandResponse, rdm::DmxStartAddress, {0, 4})},
        {rdm::StartCode, badLabel},
        {collision[0], Bytes(collision.begin() + 1, collision.end())},
        {rdm::StartCode, {0x02, 0x03}},
        {0x00, {11, 21, 31}},
    };
}

// The process id keeps test processes running side by side apart; within one process the same name
// is the same file.
std::string TempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("lumivane-rdm-" + std::to_string(getpid()) + "-" + name))
        .string();
}

// The scene as a recording of the dump's text lines, 50 ms apart.
std::string WriteScene()
{
    const std::string path = TempPath("scene.txt");
    std::ofstream out(path);
    int frame = 0;
    for (const Frame& f : Scene()) {
        char text[32];
        // Frame 3 is written as 0.150000. The two digits hold for 20 frames; at the 21st, 20 * 5 =
        // 100 would give 0.1000000 and time would run backwards.
        std::snprintf(text, sizeof text, "0.%02d0000 %02X %zu", frame++ * 5, f.startCode, f.slots.size());
        out << text;
        for (const std::uint8_t b : f.slots) {
            std::snprintf(text, sizeof text, " %02X", b);
            out << text;
        }
        out << "\n";
    }
    return path;
}

// The dump's run over the emulator tool playing `recording`.
DumpResult DumpOf(const std::string& recording, std::vector<std::string> args)
{
    // Lives until the function returns, so the interface stays there for the whole run of the
    // dump.
    EmulatorProcess tool({"--replay", recording});
    EXPECT_FALSE(tool.Path().empty()) << tool.Error();
    // Goes in front of the caller's options. The count also fits a file the dump wrote without a
    // filter, which holds one frame for each of the scene.
    args.insert(args.begin(), {"-d", tool.Path(), "-n", std::to_string(Scene().size())});
    return RunDumpHere(args);
}

std::vector<std::string> RdmLines(const std::string& out)
{
    std::vector<std::string> lines;
    for (auto& line : LinesOf(out))
        if (line.starts_with("RDM "))
            lines.push_back(line);
    return lines;
}

// Eight lines for the seven RDM frames, the first two both from the discovery request and its
// appended reply.
const std::vector<std::string> SceneInWords = {
    "RDM DISCOVERY DISC_UNIQUE_BRANCH 4C55:00000001 -> FFFF:FFFFFFFF tn 1 port 1 sub 0: 0000:00000000 to "
    "FFFF:FFFFFFFF",
    "RDM discovery reply 7A70:12345678",
    "RDM GET DEVICE_INFO 4C55:00000001 -> 7A70:12345678 tn 5 port 1 sub 0",
    "RDM GET_RESPONSE DEVICE_INFO ACK 7A70:12345678 -> 4C55:00000001 tn 5: footprint 16, start address 37, "
    "personality 2 of 4, model 0x1234, category 0x0101, software 0x00020103, sub-devices 0, sensors 1, protocol 1.0",
    "RDM SET_RESPONSE DMX_START_ADDRESS NACK_REASON 7A70:12345678 -> 4C55:00000001 tn 6: NR_WRITE_PROTECT",
    "RDM GET DEVICE_LABEL 4C55:00000001 -> 7A70:12345678 tn 7 port 1 sub 0 (checksum bad: 0x042E, computed 0x042F)",
    "RDM discovery reply: collision (checksum 0x07FD, computed 0x0879)",
    "RDM not a message: too short",
};

TEST(DumpRdm, EachFrameOfRdmIsFollowedByItsLinesInWords)
{
    const std::string scene = WriteScene();
    const auto r = DumpOf(scene, {});
    // Removed before the first assertion, so a failed run leaves no file behind.
    std::filesystem::remove(scene);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = LinesOf(r.out);
    // 9 frame lines and 8 lines in words, 17 in all.
    ASSERT_EQ(lines.size(), Scene().size() + SceneInWords.size()) << r.out;
    EXPECT_EQ(RdmLines(r.out), SceneInWords);
    // Each says what the frame line before it held.
    EXPECT_TRUE(lines[1].find(" CC ") != std::string::npos && lines[2] == SceneInWords[0]) << r.out;
}

TEST(DumpRdm, JsonFramesCarryWhatWasReadAsAMember)
{
    const std::string scene = WriteScene();
    const auto r = DumpOf(scene, {"-f", "json"});
    std::filesystem::remove(scene);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = LinesOf(r.out);
    ASSERT_EQ(lines.size(), Scene().size());
    // The text from "rdm" up to the brace that closes the line, or nothing if there is no such
    // member. Cutting just one brace off the end works only while "rdm" is the last member.
    const auto member = [&](std::size_t line) {
        const auto at = lines[line].find(",\"rdm\":");
        return at == std::string::npos ? std::string() : lines[line].substr(at + 1, lines[line].size() - at - 2);
    };
    EXPECT_EQ(member(0), "") << "levels carry none";
    EXPECT_EQ(member(1),
              R"("rdm":{"command_class":"DISCOVERY_COMMAND","pid":"DISC_UNIQUE_BRANCH","pid_number":1,)"
              R"("source_uid":"4C55:00000001","destination_uid":"FFFF:FFFFFFFF","transaction":1,"port_id":1,)"
              R"("message_count":0,"sub_device":0,"data_length":12,"checksum":"ok",)"
              R"("data":{"lower_uid":"0000:00000000","upper_uid":"FFFF:FFFFFFFF"},)"
              R"("discovery_reply":{"uid":"7A70:12345678","checksum":"ok"}})");
    // The numbers are the reply's big-endian data in decimal: 0x1234 is 4660, and 00 02 01 03 is
    // 131331.
    EXPECT_EQ(member(3),
              R"("rdm":{"command_class":"GET_COMMAND_RESPONSE","pid":"DEVICE_INFO","pid_number":96,)"
              R"("source_uid":"7A70:12345678","destination_uid":"4C55:00000001","transaction":5,)"
              R"("response_type":"ACK","message_count":0,"sub_device":0,"data_length":19,"checksum":"ok",)"
              R"("data":{"protocol_version":256,"model_id":4660,"product_category":257,)"
              R"("software_version_id":131331,"footprint":16,"personality":2,"personalities":4,)"
              R"("start_address":37,"sub_device_count":0,"sensor_count":1}})");
    // The reason comes from the two data bytes 0, 4; it stands as a member of its own and there is
    // no "data".
    EXPECT_EQ(member(4),
              R"("rdm":{"command_class":"SET_COMMAND_RESPONSE","pid":"DMX_START_ADDRESS","pid_number":240,)"
              R"("source_uid":"7A70:12345678","destination_uid":"4C55:00000001","transaction":6,)"
              R"("response_type":"NACK_REASON","nack_reason":"NR_WRITE_PROTECT","message_count":0,"sub_device":0,)"
              R"("data_length":2,"checksum":"ok"})");
    EXPECT_NE(member(5).find(R"("checksum":"bad")"), std::string::npos) << member(5);
    // The UID is the OR of both senders' UIDs and belongs to neither of them.
    EXPECT_EQ(member(6), R"("rdm":{"discovery_reply":{"uid":"7A70:123456F9","checksum":"bad","collision":true}})");
    EXPECT_EQ(member(7), R"("rdm":{"refused":"too short"})");
}

TEST(DumpRdm, OnlyRdmOrNoDiscovery)
{
    const std::string scene = WriteScene();
    const auto rdmOnly = DumpOf(scene, {"--rdm"});
    const auto noDiscovery = DumpOf(scene, {"--no-discovery"});
    const auto jsonRdmOnly = DumpOf(scene, {"--rdm", "--no-discovery", "-f", "json"});
    std::filesystem::remove(scene);
    ASSERT_EQ(rdmOnly.status, 0) << rdmOnly.err;
    EXPECT_EQ(LinesOf(rdmOnly.out), SceneInWords) << "text with --rdm: the lines in words alone";

    ASSERT_EQ(noDiscovery.status, 0) << noDiscovery.err;
    std::vector<std::string> withoutDiscovery = SceneInWords;
    // Both spellings are needed: replies are worded in small letters, the request in capitals.
    // Three lines go and five stay.
    std::erase_if(withoutDiscovery, [](const std::string& l) {
        return l.find("discovery") != std::string::npos || l.find("DISCOVERY") != std::string::npos;
    });
    EXPECT_EQ(RdmLines(noDiscovery.out), withoutDiscovery);
    // 9 frames less the request and the collision, plus 5 lines in words: 12.
    EXPECT_EQ(LinesOf(noDiscovery.out).size(), Scene().size() - 2 + withoutDiscovery.size())
        << "the discovery frames' own lines are left out too";

    ASSERT_EQ(jsonRdmOnly.status, 0) << jsonRdmOnly.err;
    const auto json = LinesOf(jsonRdmOnly.out);
    // Seven RDM frames less the two of discovery, one line each.
    EXPECT_EQ(json.size(), 5u) << jsonRdmOnly.out;
    for (const auto& line : json)
        EXPECT_NE(line.find("\"rdm\":"), std::string::npos) << line;
}

// What the dump wrote, played again, dumps the same frames: the lines in
// words and the member "rdm" are skipped by the replay's reader.
TEST(DumpRdm, WhatTheDumpWroteReplaysAsTheSameFrames)
{
    const std::string scene = WriteScene();
    for (const char* format : {"text", "json"}) {
        const auto first = DumpOf(scene, {"-f", format});
        ASSERT_EQ(first.status, 0) << first.err;
        const std::string written = TempPath(std::string("written.") + format);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the emulator reads it.
        std::ofstream(written) << first.out;
        const auto again = DumpOf(written, {"-f", format});
        std::filesystem::remove(written);
        ASSERT_EQ(again.status, 0) << again.err;
        const auto a = LinesOf(first.out);
        const auto b = LinesOf(again.out);
        ASSERT_EQ(a.size(), b.size()) << format;
        // The same lines but for their times.
        const auto untimed = [](const std::string& line) {
            // The time ends at the first comma in JSON and at the first space in text. Lines in
            // words carry no time and are compared whole.
            const auto cut = line.starts_with("{") ? line.find(',') : line.find(' ');
            return line.starts_with("RDM ") ? line : line.substr(cut);
        };
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_EQ(untimed(a[i]), untimed(b[i])) << format << " line " << i;
    }
    std::filesystem::remove(scene);
}

} // namespace
