// The grid of tooth boxes shared by the chart's dialogs: the upper and lower permanent rows and the two
// deciduous rows, each box named by its id and labelled with its tooth name, plus optional group boxes.
#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace clinora::core {

class CaselleDentiView : public QWidget
{
public:
    // `etichetta(id)` gives a box's label (empty: hidden); `radio` makes exclusive radio buttons;
    // `gruppi` the group ids to show after the teeth.
    CaselleDentiView(QWidget* parent, const std::function<std::string(int)>& etichetta, bool radio,
                     const std::vector<std::pair<int, std::string>>& gruppi = {});
    QAbstractButton* casella(int id) const;
    // Called with the id of the box clicked.
    std::function<void(int)> onClick;
    // Checks each box by `spuntata(id)`, without calling onClick.
    void Aggiorna(const std::function<bool(int)>& spuntata);

private:
    std::map<int, QAbstractButton*> caselle_;
};

} // namespace clinora::core
