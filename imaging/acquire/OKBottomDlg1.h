// TOKBottomDlg1: the logic of "Acquisizione video". The live picture of the chosen camera, "&Cattura"
// freezing one frame, and the frame handed back directly on "&Salva e chiudi" ("&Annulla" hands back
// nothing; the clipboard is never used). The camera index is kept under "vcap" "index", the placement
// and the two scaling choices under its sub-key "Form", in the user hive. The status bar tells what the
// camera and the dialog last did. Dialogs that only a capture driver had (source, format, display,
// compression) and the hardware overlay have no counterpart: the view shows them disabled, saying why.
#pragma once

#include "imaging/acquire/Telecamera.h"

#include <QImage>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace clinora::imaging {

inline constexpr const char* kChiaveVcap = "software\\morvane software\\vcap";
inline constexpr const char* kChiaveVcapForm = "software\\morvane software\\vcap\\Form";

struct PosizioneVideo
{
    std::optional<int> top, left, width, height;
    std::optional<bool> initMax, adatta, proporzionale;
};

class TOKBottomDlg1
{
public:
    // `camera` is not owned and outlives the dialog.
    explicit TOKBottomDlg1(Telecamera& camera);
    ~TOKBottomDlg1();
    TOKBottomDlg1(const TOKBottomDlg1&) = delete;
    TOKBottomDlg1& operator=(const TOKBottomDlg1&) = delete;

    Telecamera& Camera() { return camera_; }
    // The stored placement, read in order under one guard (the first missing value ends it).
    static PosizioneVideo LeggiPosizione();

    // On showing: the stored camera is opened for the live picture. True when nothing is stored yet,
    // so the driver chooser must open first.
    bool FormShow();
    // The camera names for the chooser and the current index (-1: none).
    std::vector<std::string> Driver() { return camera_.dispositivi(); }
    int Indice() const { return indice_; }
    // The chooser's answer: a chosen index (OK), or the current one kept (cancel); the camera at the
    // index, when there is one, starts its live picture either way.
    void Driver1Click(std::optional<int> scelto);

    bool Preview() const { return preview_; }
    void SetPreview(bool on);
    bool Adatta() const { return adatta_; }
    void SetAdatta(bool on) { adatta_ = on; }
    bool Proporzionale() const { return proporzionale_; }
    void SetProporzionale(bool on) { proporzionale_ = on; }

    // "&Cattura": with the live picture on, it stops and its latest frame is held; otherwise nothing.
    void BtStartStopClick();
    bool SalvaAbilitato() const { return salva_; }
    const QImage& Catturato() const { return catturato_; }

    // Every close: the index and the placement written (a hive that cannot be written is skipped), the
    // camera closed. The frame handed back: the captured one on OK, none on cancel.
    QImage FormClose(bool ok, int top, int left, int width, int height, bool maximised);
    // What the last FormClose handed back.
    const QImage& Risultato() const { return risultato_; }

    // The status bar's text: what the camera or the dialog last told.
    const std::string& Stato() const { return stato_; }
    // Called with each new status text.
    std::function<void(const std::string&)> onStato;

private:
    void avviaLive();
    void stato(std::string text);

    Telecamera& camera_;
    int indice_ = -1;
    bool preview_ = false;
    bool adatta_ = false;
    bool proporzionale_ = false;
    bool salva_ = false;
    QImage catturato_;
    QImage risultato_;
    std::string stato_;
};

} // namespace clinora::imaging
