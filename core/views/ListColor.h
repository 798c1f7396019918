// A list box that draws each line in the colour held as its item data (the operators' lists), in a
// bold 11-pixel Arial; a selected line is drawn on light grey.
#pragma once

#include "core/ListBoxData.h"

#include <QListWidget>

namespace clinora::core {

class TListColor : public QListWidget
{
public:
    explicit TListColor(QWidget* parent = nullptr);
    // Replaces the lines with those of `dati` (colours from the item data) and its selection.
    void Carica(const TListBoxData& dati);
    // Appends a line drawn in `colore`.
    void AggiungiRiga(const std::string& testo, std::int32_t colore);
};

} // namespace clinora::core
