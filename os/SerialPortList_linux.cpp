// libserialport reads the ports and their USB metadata from the system.
#include "os/SerialPortList.h"

#include <libserialport.h>

namespace {

// A port without a given text yields null, which std::string must not be built from.
std::string TextOrEmpty(const char* text)
{
    return text ? text : "";
}

SerialPortInfo InfoOf(const sp_port* port)
{
    return {TextOrEmpty(sp_get_port_name(port)), TextOrEmpty(sp_get_port_usb_serial(port)),
            TextOrEmpty(sp_get_port_usb_product(port))};
}

} // namespace

SerialPortInfo SerialPortInfoOf(const std::string& path)
{
    // A path that cannot be looked up, or is not USB, comes back as given with empty USB texts.
    SerialPortInfo info{path, {}, {}};
    sp_port* port = nullptr;
    if (sp_get_port_by_name(path.c_str(), &port) != SP_OK)
        return info;
    if (sp_get_port_transport(port) == SP_TRANSPORT_USB) {
        const SerialPortInfo usb = InfoOf(port);
        info.usbSerialNumber = usb.usbSerialNumber;
        info.usbProduct = usb.usbProduct;
    }
    sp_free_port(port);
    return info;
}

bool ListUsbSerialPorts(int vendorId, std::vector<SerialPortInfo>& ports)
{
    sp_port** list = nullptr;
    if (sp_list_ports(&list) != SP_OK)
        return false;
    // Cleared only after the listing succeeded, so a failure leaves the caller's entries alone.
    ports.clear();
    for (sp_port** p = list; *p; ++p) {
        int vid = 0;
        int pid = 0;
        // A port whose ids cannot be read is left out, not compared as vendor 0.
        if (sp_get_port_transport(*p) == SP_TRANSPORT_USB && sp_get_port_usb_vid_pid(*p, &vid, &pid) == SP_OK &&
            vid == vendorId)
            ports.push_back(InfoOf(*p));
    }
    // Frees the ports along with the list; the entries hold their own copies of the texts.
    sp_free_port_list(list);
    return true;
}
