// Our sACN and Art-Net packets read by a decoder nobody here wrote: Debian's
// tshark decodes a pcap file of them (raw IPv4 on loopback, as if sent) and
// must find every field as we sent it and nothing malformed.
#include "net/ArtNetPacket.h"
#include "net/SacnPacket.h"
#include "support/RawIpv4Pcap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One packet sent, and the lines tshark must show in its decoding (each line
// trimmed, runs of spaces as one). Its slot tables are as tshark labels them:
// 20 sACN slots a row, the rows after the first named from the slot before
// theirs ("020-040" holds slots 21-40); Art-Net levels in percent, "FL" for full.
struct Sent {
    std::uint16_t port;
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> lines;
};

// tshark's table of slots reports fewer than six as a malformed packet
// (though 0 to 512 are allowed): the packets here carry more.
net::SacnData SacnSample()
{
    net::SacnData p;
    for (std::uint8_t i = 0; i < 16; ++i)
        p.cid[i] = static_cast<std::uint8_t>(0xC0 + i);
    p.sourceName = "Lumivane on test-host";
    p.priority = 100;
    p.sequence = 42;
    p.universe = 7;
    for (std::uint8_t v = 0x10; v < 0x28; ++v)
        p.slots.push_back(v);
    return p;
}

std::vector<Sent> Packets()
{
    const std::vector<std::string> sacnIp = {"[Protocols in frame: raw:ip:udp:acn]", "Destination Port: 5568",
                                             "[Header checksum status: Good]"};
    const std::vector<std::string> artNetIp = {"ID: Art-Net", "Destination Port: 6454",
                                               "[Header checksum status: Good]"};
    const auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    std::vector<Sent> sent;

    sent.push_back(
        {net::SacnPort, net::EncodeSacnData(SacnSample()),
         with(sacnIp,
              {"CID: c0c1c2c3-c4c5-c6c7-c8c9-cacbcccdcecf", "PDU: Streaming DMX, Universe: 7, Priority: 100",
               "Source: Lumivane on test-host", "Priority: 100", "Seq No: 42", "Options: 0",
               ".0.. .... = Stream Terminated: False", "Universe: 7", "Count: 25", "Start Code: 0 (0x00)",
               "001-020: 10 11 12 13 14 15 16 17 18 19 | 1A 1B 1C 1D 1E 1F 20 21 22 23", "020-040: 24 25 26 27"})});

    auto terminated = SacnSample();
    terminated.sequence = 43;
    terminated.terminated = true;
    sent.push_back({net::SacnPort, net::EncodeSacnData(terminated),
                    with(sacnIp,
                         {"Seq No: 43", "Options: 64", ".1.. .... = Stream Terminated: True",
                          "0... .... = Preview Data: False"})});

    auto full = SacnSample();
    full.universe = 63999;
    full.priority = 200;
    full.sequence = 255;
    full.preview = true;
    full.slots.assign(512, 0xAB);
    sent.push_back(
        {net::SacnPort, net::EncodeSacnData(full),
         with(sacnIp,
              {"PDU: Streaming DMX, Universe: 63999, Priority: 200", "Seq No: 255", "1... .... = Preview Data: True",
               "Count: 513", "500-520: AB AB AB AB AB AB AB AB AB AB | AB AB"})});

    net::ArtDmxData dmx;
    dmx.sequence = 9;
    dmx.physical = 1;
    dmx.portAddress = 0x0123;
    dmx.slots = {0, 255, 128, 64, 255, 0};
    sent.push_back({net::ArtNetPort, net::EncodeArtDmx(dmx),
                    with(artNetIp,
                         {"OpCode: ArtDMX (0x5000)", "ProtVer: 14", "Sequence: 9", "Physical: 1", "Universe: 291",
                          "Length: 6", "0x001: 0% FL 50% 25% FL 0%"})});

    net::ArtDmxData nzs;
    nzs.sequence = 10;
    nzs.startCode = 0x91;
    nzs.portAddress = 5;
    nzs.slots = {7, 8};
    // tshark shows the fields after the version as bytes: sequence, start
    // code, SubUni, Net, length, slots.
    sent.push_back({net::ArtNetPort, net::EncodeArtDmx(nzs),
                    with(artNetIp, {"OpCode: ArtNzs (0x5100)", "ProtVer: 14", "Data: 0a91050000020708"})});

    sent.push_back(
        {net::ArtNetPort, net::EncodeArtPoll({0x06, 0x10}),
         with(artNetIp,
              {"OpCode: ArtPoll (0x2000)", "ProtVer: 14", ".... ..1. = Send me ArtPollReply on change: Enabled",
               ".... .1.. = Send diagnostics messages: Enabled", "Priority: DpLow (16)"})});

    net::ArtPollReplyData reply;
    reply.ip = {127, 0, 0, 1};
    reply.firmwareVersion = 0x0102;
    reply.shortName = "Lumivane";
    reply.longName = "Lumivane on test-host";
    reply.nodeReport = "#0001 [0000] Lumivane";
    reply.netSwitch = 1;
    reply.subSwitch = 2;
    reply.numPorts = 1;
    reply.portTypes = {0x80, 0, 0, 0};
    reply.swOut = {3, 0, 0, 0};
    reply.mac = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
    sent.push_back(
        {net::ArtNetPort, net::EncodeArtPollReply(reply),
         with(artNetIp,
              {"OpCode: ArtPollReply (0x2100)", "IP Address: 127.0.0.1", "Port number: 6454", "Version Info: 0x0102",
               "NetSwitch: 0x01", "SubSwitch: 0x02", "Short Name: Lumivane", "Long Name: Lumivane on test-host",
               "Node Report: #0001 [0000] Lumivane", "Number of Ports: 1", "Type of Port 1: Art-Net -> DMX512 (0x80)",
               "Output Subswitch of Port 1: 0x03", "MAC: 02:00:00:00:00:01 (02:00:00:00:00:01)",
               "Bind IP Address: 0.0.0.0"})});
    return sent;
}

// What `command` writes (standard error too), and its exit status.
std::string Output(const std::string& command, int& status)
{
    std::string out;
    status = -1;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    status = pclose(pipe);
    return out;
}

// The lines of `text` trimmed, with runs of spaces as one.
std::set<std::string> Lines(const std::string& text)
{
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word, joined;
        while (words >> word)
            joined += (joined.empty() ? "" : " ") + word;
        lines.insert(joined);
    }
    return lines;
}

// The decoding of each frame, in order.
std::vector<std::string> Frames(const std::string& decoding)
{
    std::vector<std::string> frames;
    for (std::size_t at = decoding.find("Frame 1:"); at != std::string::npos;) {
        const std::size_t next = decoding.find("\nFrame ", at);
        frames.push_back(decoding.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next == std::string::npos ? next : next + 1;
    }
    return frames;
}

TEST(NetPacketsUnderTshark, DecodesEveryFieldAsSentAndNothingMalformed)
{
    if (std::system("command -v tshark >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "tshark is not installed";
    const auto dir = std::filesystem::temp_directory_path() / ("lumivane-tshark-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto pcap = (dir / "net.pcap").string();
    const auto packets = Packets();
    {
        RawIpv4Pcap file(pcap);
        for (const auto& p : packets)
            file.Add(50000, p.port, p.bytes);
        ASSERT_TRUE(file.Good());
    }
    int status = 0;
    const std::string decoding = Output(
        "tshark --enable-heuristic acn -o acn.dmx_enable:TRUE -o ip.check_checksum:TRUE -r '" + pcap + "' -V", status);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(status, 0) << decoding;
    EXPECT_EQ(decoding.find("Malformed"), std::string::npos) << decoding;
    const auto frames = Frames(decoding);
    ASSERT_EQ(frames.size(), packets.size()) << decoding;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto lines = Lines(frames[i]);
        for (const auto& expected : packets[i].lines)
            EXPECT_TRUE(lines.count(expected)) << "frame " << i + 1 << " lacks \"" << expected << "\":\n" << frames[i];
    }
}

} // namespace
