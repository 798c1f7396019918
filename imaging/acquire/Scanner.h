// The scanner behind a small interface, so the photo window knows no driver: the devices it offers
// (the source chooser's list) and one picture acquired from one of them. SaneScanner is the real one.
#pragma once

#include <QImage>

#include <string>
#include <vector>

namespace clinora::imaging {

struct ScannerDevice
{
    std::string name;        // what acquire() takes
    std::string description; // maker, model and kind, for the chooser
};

class Scanner
{
public:
    virtual ~Scanner() = default;
    // False when no scanner service can be used at all (the scanner button is then disabled).
    virtual bool available() = 0;
    virtual std::vector<ScannerDevice> devices() = 0;
    // One picture from `device` (empty: the first one). A null image, with an Italian reason in
    // `errore`, when there is no device, the scan was cancelled or it failed.
    virtual QImage acquire(const std::string& device, std::string* errore) = 0;
};

// Scanners through SANE. Each call opens and closes the SANE library, so a device plugged in meanwhile
// is seen; its configuration folder (SANE_CONFIG_DIR) is read once per process, at the first call.
class SaneScanner final : public Scanner
{
public:
    bool available() override;
    std::vector<ScannerDevice> devices() override;
    QImage acquire(const std::string& device, std::string* errore) override;
};

} // namespace clinora::imaging
