#!/usr/bin/env node
// An sACN peer nobody in this project wrote, for the tests: the npm package
// `sacn` receiving what Lumivane sends, or sending what Lumivane reads. It
// talks unicast on loopback only and joins no multicast group.
//
//   sacn_peer.js receive PORT UNIVERSE COUNT SECONDS
//       one JSON line per packet received on 127.0.0.1:PORT for UNIVERSE:
//       {"universe","sourceName","priority","sequence","terminated","preview",
//        "cid","slots","values":[first 16 slots]}; ends after COUNT packets or
//       SECONDS (exit 1 when fewer came); corrupt packets are printed as
//       {"error": "..."}.
//   sacn_peer.js send PORT UNIVERSE COUNT INTERVAL_MS PRIORITY NAME V1,V2,... [CID]
//       COUNT packets to 127.0.0.1:PORT, INTERVAL_MS apart, slots V1, V2, ...;
//       CID (32 hex digits) makes it another source than the package's own.
'use strict';

const path = require('path');
const peers = process.env.LUMIVANE_PEERS;
const { Receiver, Sender } = require(peers ? path.join(peers, 'node_modules', 'sacn') : 'sacn');

const [mode, ...args] = process.argv.slice(2);

function receive([port, universe, count, seconds]) {
    const wanted = Number(count);
    let seen = 0;
    const receiver = new Receiver({ universes: [], port: Number(port), iface: '127.0.0.1', reuseAddr: true });
    // The package joins a multicast group for each universe it listens to as
    // soon as its socket is bound; the list is set only after that, so it
    // filters by universe without joining anything.
    receiver.socket.once('listening', () => {
        receiver.universes = [Number(universe)];
        process.stdout.write('{"listening":true}\n');
    });
    const end = (status) => receiver.close(() => process.exit(status));
    const timer = setTimeout(() => end(seen >= wanted ? 0 : 1), Number(seconds) * 1000);
    receiver.on('packet', (packet) => {
        const slots = packet.propertyValueCount - 1;
        const raw = packet.buffer.subarray(126, 126 + slots);
        process.stdout.write(JSON.stringify({
            universe: packet.universe,
            sourceName: packet.sourceName,
            priority: packet.priority,
            sequence: packet.sequence,
            terminated: (packet.options & 0x40) !== 0,
            preview: (packet.options & 0x80) !== 0,
            cid: packet.cid.toString('hex'),
            slots,
            values: Array.from(raw.subarray(0, 16)),
        }) + '\n');
        if (++seen >= wanted) {
            clearTimeout(timer);
            end(0);
        }
    });
    const report = (error) => process.stdout.write(JSON.stringify({ error: String(error && error.message) }) + '\n');
    receiver.on('PacketCorruption', report);
    receiver.on('PacketOutOfOrder', report);
    receiver.on('error', report);
}

async function send([port, universe, count, intervalMs, priority, name, values, cid]) {
    const options = { sourceName: name, priority: Number(priority), useRawDmxValues: true };
    if (cid)
        options.cid = Buffer.from(cid, 'hex');
    const sender = new Sender({
        universe: Number(universe),
        port: Number(port),
        // Not bound to the receiver's port (it would take its own packets).
        reuseAddr: false,
        useUnicastDestination: '127.0.0.1',
        defaultPacketOptions: options,
    });
    const payload = {};
    values.split(',').forEach((v, i) => { payload[i + 1] = Number(v); });
    for (let i = 0; i < Number(count); ++i) {
        await sender.send({ payload });
        await new Promise((resolve) => setTimeout(resolve, Number(intervalMs)));
    }
    sender.close();
}

if (mode === 'receive')
    receive(args);
else if (mode === 'send')
    send(args).catch((e) => { console.error(e); process.exit(1); });
else {
    console.error('usage: sacn_peer.js receive|send ...');
    process.exit(2);
}
