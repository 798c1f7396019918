// TForm1: the "Foto" window on one patient's photo. It lays out the picture control and the buttons,
// keeps its placement under "FotoDlg", and hands the changed picture to its logic (FotoPaziente) on OK;
// the row itself is written by the logic. The scanner comes through the logic's scanner or the proxy
// program; while the proxy starts the window stays painted but takes no input, and a close asked
// meanwhile is carried out once the wait is over.
#pragma once

#include "imaging/acquire/FotoPaziente.h"
#include "imaging/acquire/TwainProxy.h"
#include "imaging/components/views/DBImageEx.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QToolButton;

namespace clinora::ipc {
class Endpoint;
}

namespace clinora::imaging {

class TForm1 : public QDialog
{
public:
    TForm1(FotoPaziente& logic, QWidget* owner = nullptr);
    ~TForm1() override;

    // Shows `logic`'s window modally; true when closed with OK (the changed picture handed over).
    static bool esegui(FotoPaziente& logic);

    TDBImageEx* DBImageEx1() const { return image_; }
    // The proxy link of the last acquisition through it, or null.
    TwainProxy* Proxy() const { return proxy_.get(); }
    // The proxy link, made on first use with `command` (the proxy program and its arguments).
    TwainProxy& CollegamentoProxy(const std::vector<std::string>& command);
    QToolButton* SpeedButtonTel() const { return tel_; }
    QToolButton* SpeedButtonFile() const { return file_; }
    QToolButton* SpeedButtonTwain() const { return twain_; }
    QToolButton* SpeedButton1() const { return scegli_; }

    // A packed DIB from a scanner or the proxy: shown in the control (the record then changed); an
    // Italian box when it is no picture. Either way the window is on top again.
    void CaricaDib(std::string_view block);

    // The camera button: the capture dialog (the window hidden meanwhile); its frame into the control.
    void SpeedButtonTelClick();
    // The scanner button: one picture from the chosen device into the control, or a box saying why not.
    // Through the proxy the picture arrives later; the window is not on top meanwhile.
    void SpeedButtonTwainClick();
    // ">>" and "Seleziona TWain": the proxy's source chooser when scanning goes through the proxy,
    // else the list of scanners to choose the device from.
    void SpeedButton1Click();
    // True while the window waits for the proxy (its input held off).
    bool InAttesa() const { return attesa_; }

    void done(int result) override;

private:
    // Runs `passo` (a call that waits for the proxy) with the window's input held off, then carries
    // out a close asked meanwhile. False when `passo` was.
    bool attendiProxy(const std::function<bool()>& passo);
    void mettiInPrimoPiano(bool onTop);
    void mostra(const HeldPicture& picture, const std::string& errore);

    FotoPaziente& logic_;
    TDBImageEx* image_ = nullptr;
    QToolButton* tel_ = nullptr;
    QToolButton* file_ = nullptr;
    QToolButton* twain_ = nullptr;
    QToolButton* scegli_ = nullptr;
    Telecamera& telecamera();
    std::unique_ptr<Telecamera> propria_;     // when the logic names no camera
    std::unique_ptr<ipc::Endpoint> endpoint_; // where the proxy's reply arrives
    std::unique_ptr<TwainProxy> proxy_;
    bool attesa_ = false;
    std::optional<int> rinviato_; // a close asked during the wait
};

} // namespace clinora::imaging
