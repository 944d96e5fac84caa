// A pcap file of UDP datagrams from 127.0.0.1 to 127.0.0.1, written without
// capturing anything: link type 101 (raw IPv4), hand-built IPv4 and UDP
// headers with their lengths and the IPv4 header checksum (the UDP checksum
// is 0, "not computed", which IPv4 allows). A packet analyser reads it as if
// the datagrams had been sent on the loopback interface.
#pragma once

#include <cstdint>
#include <fstream>
#include <span>
#include <string>
#include <vector>

class RawIpv4Pcap {
public:
    explicit RawIpv4Pcap(const std::string& path) : FOut(path, std::ios::binary)
    {
        // Magic (microsecond times), version 2.4, zone 0, accuracy 0, snap length, link type.
        Put32(0xA1B2C3D4);
        Put16(2);
        Put16(4);
        Put32(0);
        Put32(0);
        Put32(65535);
        Put32(101);
    }

    bool Good() const { return FOut.good(); }

    void Add(std::uint16_t sourcePort, std::uint16_t destinationPort, std::span<const std::uint8_t> payload)
    {
        const auto udpLength = static_cast<std::uint16_t>(8 + payload.size());
        const auto ipLength = static_cast<std::uint16_t>(20 + udpLength);
        std::vector<std::uint8_t> ip = {
            0x45,
            0x00,
            Hi(ipLength),
            Lo(ipLength), // version 4, 5 words of header, total length
            Hi(FId),
            Lo(FId),
            0x40,
            0x00, // identification, don't fragment
            64,
            17,
            0,
            0, // time to live, UDP, checksum (below)
            127,
            0,
            0,
            1,
            127,
            0,
            0,
            1,
        };
        const std::uint16_t sum = HeaderChecksum(ip);
        ip[10] = Hi(sum);
        ip[11] = Lo(sum);
        const std::uint8_t udp[] = {Hi(sourcePort),
                                    Lo(sourcePort),
                                    Hi(destinationPort),
                                    Lo(destinationPort),
                                    Hi(udpLength),
                                    Lo(udpLength),
                                    0,
                                    0};
        // One record a millisecond apart: seconds, microseconds, captured and original length.
        Put32(1'700'000'000);
        Put32(FId * 1000u);
        Put32(ipLength);
        Put32(ipLength);
        FOut.write(reinterpret_cast<const char*>(ip.data()), static_cast<std::streamsize>(ip.size()));
        FOut.write(reinterpret_cast<const char*>(udp), sizeof udp);
        FOut.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
        FOut.flush();
        ++FId;
    }

    // The ones' complement of the ones' complement sum of the header's 16-bit words.
    static std::uint16_t HeaderChecksum(std::span<const std::uint8_t> header)
    {
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i + 1 < header.size(); i += 2)
            sum += static_cast<std::uint32_t>(header[i] << 8 | header[i + 1]);
        while (sum >> 16)
            sum = (sum & 0xFFFF) + (sum >> 16);
        return static_cast<std::uint16_t>(~sum);
    }

private:
    static std::uint8_t Hi(std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); }
    static std::uint8_t Lo(std::uint16_t v) { return static_cast<std::uint8_t>(v); }

    // The file's own fields are in the writer's byte order, told by the magic;
    // written little-endian here.
    void Put16(std::uint16_t v)
    {
        const char b[] = {static_cast<char>(v), static_cast<char>(v >> 8)};
        FOut.write(b, sizeof b);
    }
    void Put32(std::uint32_t v)
    {
        Put16(static_cast<std::uint16_t>(v));
        Put16(static_cast<std::uint16_t>(v >> 16));
    }

    std::ofstream FOut;
    std::uint16_t FId = 1;
};
