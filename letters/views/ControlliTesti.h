// The controls of a window that edits ready-made texts (TTestiTipo): the template list, its buttons
// "A&pri", "&Nuovo", "Sal&va" and "Salva c&ome", and the text edit that keeps Tab and Enter. Shared by the
// letters dialog and the accounting library's text-insert dialog: the window lays them out and says how
// it runs a command (its own controls read before, everything shown again after).
#pragma once

#include "letters/TestiTipo.h"

#include <cstdint>
#include <functional>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace clinora::letters {

class ControlliTesti
{
public:
    static constexpr int IdTesto = 105, IdLista = 106, IdApri = 108, IdSalvaCome = 109, IdSalva = 111,
                         IdNuovo = 112;
    // Runs a command of the logic for the window.
    using Comando = std::function<void(const std::function<void()>&)>;

    // Makes the controls as children of `finestra` and wires them to `logica` through `comando`.
    ControlliTesti(TTestiTipo& logica, QWidget* finestra, Comando comando);

    QComboBox* lista() const { return lista_; }
    QPlainTextEdit* testo() const { return testo_; }
    QPushButton* apri() const { return apri_; }
    QPushButton* nuovo() const { return nuovo_; }
    QPushButton* salva() const { return salva_; }
    QPushButton* salvaCome() const { return salvaCome_; }

    // Shows the list and, the first time and whenever the logic replaced it, the text.
    void mostra();

private:
    TTestiTipo& logica_;
    QComboBox* lista_;
    QPlainTextEdit* testo_;
    QPushButton* apri_;
    QPushButton* nuovo_;
    QPushButton* salva_;
    QPushButton* salvaCome_;
    bool mostrando_ = false;
    bool mostrato_ = false;
    std::uint64_t versioneMostrata_ = 0;
};

} // namespace clinora::letters
