// lumivane-dump as a bridge on every system: the options that name its
// targets and its identity, the CID it keeps in its settings file, and a run
// over the emulated interface forwarding to sockets on loopback.
#include "net/ArtNetPacket.h"
#include "net/Cid.h"
#include "support/DumpRun.h"
#include "support/UdpCatcher.h"
#include "tools/dump/DumpOptions.h"
#include "tools/dump/ForwardCid.h"
#include "base/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

namespace fs = std::filesystem;

namespace {

// The parser's three results together, so that a table-driven test can print the message of a case
// that was refused against expectation.
struct Parsed {
    ParseResult result;
    DumpOptions options;
    std::string error;
};

Parsed Parse(const std::vector<std::string>& args)
{
    // A new object for each call: the parser starts from the default options, and nothing of the
    // case before shows through.
    Parsed p;
    p.result = ParseDumpOptions(args, p.options, p.error);
    return p;
}

} // namespace

// Each case is a command line with a condition on the options it must give. Many values sit right
// on a limit whose other side is in the table of refused ones: universe 63999, Port-Address 32767,
// priority 0 and 200, a name of 63 bytes, a rate of 1 and 1000.
TEST(DumpForwardOptions, GoodTargets)
{
    struct Case {
        std::vector<std::string> args;
        std::function<bool(const DumpOptions&)> holds;
    };
    const std::vector<Case> cases = {
        {{}, [](const DumpOptions& o) { return o.forward.empty() && o.priority == 100 && o.sourceName.empty(); }},
        {{"--forward", "sacn:7@127.0.0.1:6000"},
         [](const DumpOptions& o) {
             return o.forward.size() == 1 && o.forward[0].protocol == net::UniverseAddress::Sacn &&
                 o.forward[0].universe == 7 && o.forward[0].address == "127.0.0.1" && o.forward[0].port == 6000;
         }},
        {{"--forward=artnet:0.1.2@[::1]", "--forward", "sacn:63999@10.0.0.9"},
         [](const DumpOptions& o) {
             // Also shows that --forward can be repeated, joined by '=' or not, and keeps its
             // order. The dotted form is net, sub-net and universe: 0.1.2 is 0 * 256 + 1 * 16 + 2
             // = 18, or 0x12. The brackets keep the colons of ::1 apart from the one before a
             // port.
             return o.forward.size() == 2 && o.forward[0].protocol == net::UniverseAddress::ArtNet &&
                 o.forward[0].portAddress == 0x12 && o.forward[0].ipv6 && o.forward[1].universe == 63999;
         }},
        // Without HOST: to the group or the broadcast address of --iface's interface.
        {{"--forward", "sacn:1", "--forward", "artnet:32767", "--iface", "192.168.1.20"},
         [](const DumpOptions& o) { return o.forward.size() == 2 && o.iface == "192.168.1.20"; }},
        // sACN without HOST nor --iface: to the group, on the system's multicast interface.
        {{"--forward", "sacn:9"}, [](const DumpOptions& o) { return o.forward.size() == 1 && o.iface.empty(); }},
        {{"--forward", "sacn:1@127.0.0.1", "--priority", "0", "--source-name", std::string(63, 'n')},
         [](const DumpOptions& o) { return o.priority == 0 && o.sourceName == std::string(63, 'n'); }},
        {{"--forward", "sacn:1@127.0.0.1", "--priority=200", "--source-name=Bühne links"},
         [](const DumpOptions& o) { return o.priority == 200 && o.sourceName == "Bühne links"; }},
        {{"--forward", "sacn:1@127.0.0.1", "--source-name", "\xF0\x9F\x8E\xAD \xE2\x82\xAC"},
         [](const DumpOptions& o) { return o.sourceName.size() == 8; }},
        {{"--forward", "sacn:1@127.0.0.1"}, [](const DumpOptions& o) { return !o.maxRate; }},
        {{"--forward", "sacn:1@127.0.0.1", "--max-rate", "1"}, [](const DumpOptions& o) { return o.maxRate == 1; }},
        {{"--forward", "sacn:1@127.0.0.1", "--max-rate=1000"},
         [](const DumpOptions& o) { return o.maxRate == 1000; }},
        // A directed broadcast written out stays a HOST like any other.
        {{"--forward", "artnet:1@10.0.0.255"}, [](const DumpOptions& o) { return o.forward.size() == 1; }},
    };
    for (const auto& c : cases) {
        const Parsed p = Parse(c.args);
        // A refused case stops the test here, since the options of a failed parse say nothing that
        // `holds` could judge.
        ASSERT_EQ(p.result, ParseResult::Run) << testing::PrintToString(c.args) << p.error;
        EXPECT_TRUE(c.holds(p.options)) << testing::PrintToString(c.args);
    }
}

TEST(DumpForwardOptions, BadOnesAreRefusedSayingWhy)
{
    // `said` is only a part of the message, enough to show that the right rule refused the line
    // and not another one that happened to fail first.
    struct Case {
        std::vector<std::string> args;
        const char* said; // a part of the message
    };
    // Each limit is overstepped by one where it can be: universe 0 and 64000, Port-Address 32768,
    // priority 201 and -1, a name of 64 bytes and of none, a rate of 0 and 1001. The options that
    // belong to forwarding are also refused without --forward, so that a forgotten target is
    // noticed instead of the option being dropped.
    const Case cases[] = {
        {{"--forward", "sacn:0@127.0.0.1"}, "--forward: sACN universe must be 1-63999"},
        {{"--forward", "sacn:64000@127.0.0.1"}, "--forward: sACN universe must be 1-63999"},
        {{"--forward", "artnet:32768@127.0.0.1"}, "--forward: Art-Net Port-Address must be"},
        {{"--forward", "dmx:1"}, "--forward: network universe must be"},
        {{"--forward", "sacn:1@::1"}, "--forward: an IPv6 address goes in brackets"},
        {{"--forward", "sacn:1@127.0.0.1:0"}, "--forward: port must be 1-65535"},
        {{"--forward"}, "--forward needs a value"},
        {{"--forward", "sacn:1@127.0.0.1", "--priority", "201"}, "--priority: the sACN priority is 0 to 200, not 201"},
        {{"--forward", "sacn:1@127.0.0.1", "--priority", "-1"}, "--priority: the sACN priority is 0 to 200"},
        {{"--forward", "sacn:1@127.0.0.1", "--source-name", std::string(64, 'n')},
         "--source-name: the source name must be 1 to 63 bytes of UTF-8, this one has 64"},
        {{"--forward", "sacn:1@127.0.0.1", "--source-name", ""}, "this one has 0"},
        {{"--forward", "sacn:1@127.0.0.1", "--iface", "eth0"}, "--iface: not the IPv4 address"},
        // Art-Net without HOST and without --iface: refused rather than an interface guessed.
        {{"--forward", "artnet:1"}, "--forward artnet:1 without HOST goes to the broadcast address"},
        {{"--forward", "sacn:7", "--forward", "artnet:1"}, "--forward artnet:1 without HOST"},
        {{"--priority", "150"}, "go with --forward"},
        {{"--iface", "127.0.0.1"}, "go with --forward"},
        {{"--max-rate", "20"}, "go with --forward"},
        {{"--forward", "sacn:1@127.0.0.1", "--max-rate", "0"}, "--max-rate: the rate is 1 to 1000 frames a second"},
        {{"--forward", "sacn:1@127.0.0.1", "--max-rate", "1001"}, "--max-rate: the rate is 1 to 1000"},
        {{"--forward", "sacn:1@127.0.0.1", "--max-rate", "2.5"}, "--max-rate: the rate is 1 to 1000"},
        // Not UTF-8: a stray continuation byte, a lead byte cut short, an
        // overlong '/', a surrogate, past U+10FFFF, a Latin-1 byte.
        {{"--forward", "sacn:1@127.0.0.1", "--source-name", "Stage \x80"}, "--source-name: the source name must be UTF-8"},
        {{"--forward", "sacn:1@127.0.0.1", "--source-name", "Stage \xC3"}, "must be UTF-8"},
        {{"--forward", "sacn:1@127.0.0.1", "--source-name", "\xC0\xAF"}, "must be UTF-8"},
        {{"--forward", "sacn:1@127.0.0.1", "--source-name", "\xED\xA0\x80"}, "must be UTF-8"},
        {{"--forward", "sacn:1@127.0.0.1", "--source-name", "\xF4\x90\x80\x80"}, "must be UTF-8"},
        {{"--forward", "sacn:1@127.0.0.1", "--source-name", "B\xFChne"}, "must be UTF-8"},
        // The limited broadcast, which would go around --iface.
        {{"--forward", "artnet:1@255.255.255.255"}, "--forward: 255.255.255.255 reaches every network"},
        {{"--forward", "artnet:1@255.255.255.255:6454", "--iface", "127.0.0.1"}, "255.255.255.255"},
        {{"--forward", "sacn:1@255.255.255.255"}, "255.255.255.255"},
    };
    // Both checks are EXPECTs: one wrong message does not hide those of the later cases.
    for (const Case& c : cases) {
        const Parsed p = Parse(c.args);
        EXPECT_EQ(p.result, ParseResult::Bad) << testing::PrintToString(c.args);
        EXPECT_NE(p.error.find(c.said), std::string::npos) << testing::PrintToString(c.args) << ": " << p.error;
    }
}

// A settings file in a folder of the test's own.
class KeptCidTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A random number in the name keeps runs at the same time apart; the removal that follows
        // covers the rare case of a folder left under the same number. The tests that need the
        // folder before the first write create it themselves.
        FFolder = fs::temp_directory_path() / ("lumivane-cid-" + std::to_string(std::random_device()()));
        fs::remove_all(FFolder);
        FFile = (FFolder / "sub" / "lumivane-dump.ini").string(); // the folder is made on the first write
    }
    void TearDown() override { fs::remove_all(FFolder); }

    // Each call stands for one start of the program: it has only the file to go by. What KeptCid
    // reports is collected in FSaid over all the calls of a test, so a second report would raise
    // the count.
    net::Cid Kept()
    {
        return KeptCid(FFile, [&](const std::string& s) { FSaid.push_back(s); });
    }
    // Opens the file anew, so it shows what is really on disk. A missing file or key gives an
    // empty text, which equals no CID's text.
    std::string Stored() const { return TIniFile(FFile).ReadString(NetworkSection, CidKey, ""); }

    fs::path FFolder;
    std::string FFile;
    std::vector<std::string> FSaid;
};

TEST_F(KeptCidTest, MadeOnceAndTheSameAfterARestart)
{
    // The first call finds no file, makes a CID and writes it along with the missing folders. The
    // later ones must read that same one back: receivers know a source by its CID and would take a
    // new one for another sender. Making the first one is normal, so nothing is said.
    const net::Cid first = Kept();
    EXPECT_EQ(Stored(), net::CidText(first));
    EXPECT_EQ(Kept(), first);
    EXPECT_EQ(Kept(), first);
    EXPECT_TRUE(FSaid.empty());
}

TEST_F(KeptCidTest, AKeptTextIsTakenAsItIsAndABadOneReplacedAndSaid)
{
    fs::create_directories(fs::path(FFile).parent_path());
    // The temporary stream is closed at the end of the statement, so the text is complete before
    // Kept reads it.
    std::ofstream(FFile) << "[Settings]\nTop=5\n[Network]\nCid=00112233-4455-6677-8899-AABBCCDDEEFF\n";
    // The digits are stored in upper case and CidText writes them in lower case, so the comparison
    // is of the value and not of the spelling.
    EXPECT_EQ(net::CidText(Kept()), "00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_TRUE(FSaid.empty());

    // Opening the file again empties it, so the good CID from above is gone and only the
    // unreadable text is found.
    std::ofstream(FFile) << "[Settings]\nTop=5\n[Network]\nCid=not-a-cid\n";
    const net::Cid replaced = Kept();
    EXPECT_EQ(Stored(), net::CidText(replaced));
    EXPECT_EQ(TIniFile(FFile).ReadInteger("Settings", "Top", 0), 5) << "the rest of the file stays";
    // The count is exact: the good text before gave no message and the bad one gave one, which
    // quotes the text so that the user can find it.
    ASSERT_EQ(FSaid.size(), 1u);
    EXPECT_NE(FSaid[0].find("'not-a-cid'"), std::string::npos) << FSaid[0];
    EXPECT_EQ(Kept(), replaced);
}

// The nil CID is well formed and would pass a check of the syntax alone. It has to be refused by
// its value, since every sender that used it would look like the same one.
TEST_F(KeptCidTest, TheNilCidIsReplacedAndSaid)
{
    fs::create_directories(fs::path(FFile).parent_path());
    std::ofstream(FFile) << "[Network]\nCid=00000000-0000-0000-0000-000000000000\n";
    const net::Cid replaced = Kept();
    EXPECT_NE(replaced, net::Cid{});
    EXPECT_EQ(Stored(), net::CidText(replaced));
    ASSERT_EQ(FSaid.size(), 1u);
    EXPECT_NE(FSaid[0].find("is the nil CID"), std::string::npos) << FSaid[0];
    EXPECT_EQ(Kept(), replaced);
    // The third read finds the replacement in the file, so the count stays at 1.
    EXPECT_EQ(FSaid.size(), 1u) << "said once, when replaced";
}

TEST_F(KeptCidTest, AFileThatCannotBeWrittenIsSaidAndTheRunGoesOn)
{
    fs::create_directories(FFolder);
    std::ofstream(FFolder / "plain") << "a file, not a folder\n";
    // The path leads through a plain file as if it were a folder. Neither the folder nor the
    // settings file can be made there, whatever rights the test runs with, which a write-protected
    // folder would not ensure.
    FFile = (FFolder / "plain" / "lumivane-dump.ini").string();
    const net::Cid cid = Kept();
    // The upper half of byte 6 holds a UUID's version: 0x4B >> 4 is 4, a random one. A CID left at
    // zero would give 0 here.
    EXPECT_EQ(cid[6] >> 4, 4) << "a new CID all the same";
    ASSERT_EQ(FSaid.size(), 1u);
    EXPECT_NE(FSaid[0].find("Unable to write"), std::string::npos) << FSaid[0];
}

// The emulated interface's frames count up from frame to frame: the values
// the dump shows, forwarded as sACN and ArtDmx through the system's sockets.
TEST(DumpBridge, TheEmulatedInterfacesFramesGoOutOnLoopback)
{
    Catcher sacn, art;
    // Both targets are on loopback with the ports the catchers report, so each protocol arrives at
    // its own socket. --channels 1-2 shortens only the printed lines, which the checks on 512
    // slots rely on.
    const auto r = RunDumpHere({"-d", "virtual", "-n", "5", "--channels", "1-2", "--forward",
                                "sacn:5@127.0.0.1:" + sacn.Port(), "--forward", "artnet:5@127.0.0.1:" + art.Port()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Bytes> shown; // channels 1 and 2 of each line
    for (const auto& line : LinesOf(r.out)) {
        const auto w = Words(line);
        ASSERT_EQ(w.size(), 5u) << line;
        // The words are time, start code, slot count and then "1=XX" and "2=XX"; dropping two
        // characters leaves the hex value. From "1=0A" comes 10.
        shown.push_back({static_cast<std::uint8_t>(std::stoi(w[3].substr(2), nullptr, 16)),
                         static_cast<std::uint8_t>(std::stoi(w[4].substr(2), nullptr, 16))});
    }
    ASSERT_EQ(shown.size(), 5u) << r.out;

    const auto packets = Sacn(sacn.Drain());
    // One packet for each frame and three more at the end with the terminated mark, by which sACN
    // tells receivers that the source stops. Art-Net has no such mark, so only five packets are
    // expected there.
    ASSERT_EQ(packets.size(), 5u + 3u) << r.err;
    const auto artDmx = art.Drain();
    ASSERT_EQ(artDmx.size(), 5u);
    for (std::size_t i = 0; i < packets.size(); ++i) {
        EXPECT_EQ(packets[i].universe, 5);
        // The sequence starts at 0 and runs on through the closing packets: 0 to 4 for the frames,
        // 5 to 7 for the end.
        EXPECT_EQ(packets[i].sequence, i);
        EXPECT_EQ(packets[i].terminated, i >= 5);
        ASSERT_EQ(packets[i].slots.size(), 512u) << "every slot goes out, whatever the lines show";
        // The three closing packets repeat the last frame, so for i from 5 to 7 the index stays at
        // 4, the last line shown.
        EXPECT_EQ(Bytes(packets[i].slots.begin(), packets[i].slots.begin() + 2), shown[std::min<std::size_t>(i, 4)]);
    }
    for (std::size_t i = 0; i < artDmx.size(); ++i) {
        const auto decoded = net::DecodeArtDmx(artDmx[i]);
        ASSERT_TRUE(decoded.packet);
        // ArtDmx counts from 1, because 0 in this field means that the sender does not use
        // sequence numbers. Frame i = 0 therefore carries 1.
        EXPECT_EQ(decoded.packet->sequence, i + 1);
        // Both protocols must carry the same frame at the same place. The loop ends at the fifth
        // packet, so the closing sACN packets are not compared.
        EXPECT_EQ(decoded.packet->slots, packets[i].slots);
    }
}
