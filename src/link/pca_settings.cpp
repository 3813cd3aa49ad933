/*
 * Builds settings records for the two channel kinds, filling only the variant that Kind selects
 * and leaving the rest at defaults.
 */
#include "link/pca_settings.h"

namespace kt2 {

TPCASettings MakeComPortSettings(const std::string& portName, int32_t baudRate, TComPortMode mode) {
    TPCASettings settings;
    settings.Kind = pcaComPort;
    settings.ComPort.PortName = portName;
    settings.ComPort.BaudRate = baudRate;
    settings.ComPort.Mode = mode;
    // cpmDirect and cpmOptoProbe give true; both modem modes give false.
    settings.ComPort.LineControl = mode == cpmDirect || mode == cpmOptoProbe;
    return settings;
}

TPCASettings MakeTCPSettings(const std::string& ipAddress, uint16_t port) {
    TPCASettings settings;
    settings.Kind = pcaEthernetTCP;
    settings.TCP.IPAddress = ipAddress;
    settings.TCP.Port = port;
    return settings;
}

}  // namespace kt2
