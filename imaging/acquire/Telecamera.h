// The camera behind a small interface, so the capture dialog knows no device: the cameras there are
// (the driver chooser's list), one opened for the live picture, and the latest frame it showed.
// QtTelecamera is the real one, over Qt Multimedia.
#pragma once

#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QVideoSink;

namespace clinora::imaging {

class Telecamera
{
public:
    virtual ~Telecamera() = default;
    // The names of the cameras, in the order their indexes count.
    virtual std::vector<std::string> dispositivi() = 0;
    // Starts the live picture of camera `index`; false when there is no such camera or it fails.
    virtual bool apri(int index) = 0;
    virtual void chiudi() = 0;
    // The latest frame of the live picture; null before the first one.
    virtual QImage fotogramma() const = 0;
    // Called on each new frame (on the UI thread).
    std::function<void(const QImage&)> onFotogramma;
    // Called with an Italian text when the camera has something to tell (started, stopped, failed).
    std::function<void(const std::string&)> onStato;
};

class QtTelecamera final : public Telecamera
{
public:
    QtTelecamera();
    ~QtTelecamera() override;
    std::vector<std::string> dispositivi() override;
    bool apri(int index) override;
    void chiudi() override;
    QImage fotogramma() const override { return ultimo_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    QImage ultimo_;
};

} // namespace clinora::imaging
