// The camera chooser "Seleziona driver Vfw" of the video capture dialog: the cameras by name in a
// drop-down list (ComboBox1), "OK" and "Cancel".
#pragma once

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QComboBox;

namespace clinora::imaging {

class TSelectDriverDlg : public QDialog
{
public:
    // `nomi` the cameras, `corrente` the entry preselected (none when out of range).
    TSelectDriverDlg(QWidget* owner, const std::vector<std::string>& nomi, int corrente);

    QComboBox* ComboBox1() const { return combo_; }

    // Runs the chooser modally: the chosen index on OK, nothing on cancel or with nothing chosen.
    static std::optional<int> Scegli(QWidget* owner, const std::vector<std::string>& nomi, int corrente);

private:
    QComboBox* combo_;
};

} // namespace clinora::imaging
