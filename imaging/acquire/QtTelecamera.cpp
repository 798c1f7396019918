// Cameras through Qt Multimedia: a capture session into a video sink, each frame kept as an image.
#include "imaging/acquire/Telecamera.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace clinora::imaging {

// The session and the sink last as long as the object, while the camera is made anew at each apri.
// Members are destroyed in reverse order, so the camera goes before the session that may refer to
// it.
struct QtTelecamera::Impl
{
    QMediaCaptureSession session;
    QVideoSink sink;
    std::unique_ptr<QCamera> camera;
};

QtTelecamera::QtTelecamera() : impl_(std::make_unique<Impl>())
{
    impl_->session.setVideoSink(&impl_->sink);
    QObject::connect(&impl_->sink, &QVideoSink::videoFrameChanged, [this](const QVideoFrame& frame) {
        const QImage image = frame.toImage();
        // A frame that cannot be converted is skipped, so ultimo_ keeps the last good picture.
        if (image.isNull()) return;
        ultimo_ = image;
        if (onFotogramma) onFotogramma(ultimo_);
    });
}

QtTelecamera::~QtTelecamera()
{
    chiudi();
}

std::vector<std::string> QtTelecamera::dispositivi()
{
    std::vector<std::string> out;
    for (const QCameraDevice& d : QMediaDevices::videoInputs())
        out.push_back(d.description().toStdString());
    return out;
}

bool QtTelecamera::apri(int index)
{
    // The old camera is released first, so a bad index leaves none open. The index refers to the
    // device list as it is now, which may have changed since dispositivi() was called.
    chiudi();
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    if (index < 0 || index >= devices.size()) return false;
    impl_->camera = std::make_unique<QCamera>(devices[index]);
    // A camera that fails later (unplugged, taken by another program) says so in the status bar.
    QObject::connect(impl_->camera.get(), &QCamera::errorOccurred,
                     [this](QCamera::Error, const QString& why) {
                         if (onStato) onStato("Errore della telecamera: " + why.toStdString());
                     });
    impl_->session.setCamera(impl_->camera.get());
    impl_->camera->start();
    // Tells only of errors known right after start(); later ones arrive through the errorOccurred
    // handler above.
    return impl_->camera->error() == QCamera::NoError;
}

void QtTelecamera::chiudi()
{
    if (!impl_->camera) return;
    impl_->camera->stop();
    // Detached before it is destroyed, so the session never points to a dead camera.
    impl_->session.setCamera(nullptr);
    impl_->camera.reset();
}

} // namespace clinora::imaging
