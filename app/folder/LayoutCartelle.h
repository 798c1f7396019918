// How the folder window's panes are arranged: the layout number, which optional panes exist (the two
// trees of treatments, the operators list) and the proportion of every split, as [DeskTop] of the
// user's settings keeps them. Layout 0 puts the chart on the left and, on the right, the registry
// heading (with the operators), the notes and the trees from top to bottom; layout 1 puts the chart on
// top and, below it, the trees on the left and the registry heading over the notes on the right.
//
// The arrangement is a tree of splits, each with the settings key of its proportion, so the window
// builds its splitters from it and hands the proportions back to be written when it closes. No widgets.
#pragma once

#include "platform/profile/IniFile.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::folder {

enum class Pannello
{
    Grafico,    // the chart (id 3)
    Anagrafica, // the registry heading (id 4)
    Operatori,  // the operators list (id 6)
    Note,       // the notes "Diario clinico" (its editor id 5)
    DaFare,     // the tree of treatments to do (id 1)
    Fatte,      // the tree of treatments done (id 2)
    Diviso      // not a pane: a split of two parts
};

// A pane, or a split of two parts: `sopra` A over B, else A beside B (A left). `proporzione` is A's
// share of the split, as read and as the window leaves it.
struct Disposizione
{
    Pannello pannello = Pannello::Diviso;
    bool sopra = false;
    std::string chiave; // the [DeskTop] key of the proportion
    double proporzione = 0;
    std::unique_ptr<Disposizione> a, b;

    bool Foglia() const { return pannello != Pannello::Diviso; }
    // Every split under this node (itself first), in depth order.
    void Divisioni(std::vector<Disposizione*>& esito);
};

// The keys and their defaults.
inline constexpr std::string_view kSezioneDesktop = "DeskTop";
inline constexpr std::string_view kChiaveLayout = "Layout";
inline constexpr std::string_view kCaselleTerapie = "Caselle Terapie";
inline constexpr std::string_view kCaselleOperatori = "Caselle Operatori";
inline constexpr std::string_view kDistClinica = "Dist Clinica", kDistNoteCliniche = "Dist NoteCliniche",
                                  kDistListOr = "Dist List Or", kDistList = "Dist List",
                                  kDistAnagraf = "Dist Anagraf", kDistOperatori = "Dist Operatori";

struct LayoutCartelle
{
    int layout = 0;
    bool terapie = true;   // the two trees exist
    bool operatori = true; // the operators list exists

    // "Layout", "Caselle Terapie" and "Caselle Operatori" of [DeskTop] (defaults 0, 1, 1).
    static LayoutCartelle Leggi(const profile::IniFile& utente);

    // The arrangement of this layout with the proportions of `utente` (a key that is missing takes
    // its default; one that is not a number reads as 0).
    std::unique_ptr<Disposizione> Disponi(const profile::IniFile& utente) const;
};

// The operators list beside the registry heading, or the heading alone.
std::unique_ptr<Disposizione> DisposizioneDati(bool operatori, const profile::IniFile& utente);
// The two trees beside each other.
std::unique_ptr<Disposizione> DisposizioneAlberi(const profile::IniFile& utente);

// A proportion of [DeskTop]: the text as a decimal number with a point; `predefinita` when the key is
// missing, 0 when it is not a number.
double LeggiProporzione(const profile::IniFile& utente, std::string_view chiave, double predefinita);
// Writes every proportion of the arrangement with two decimals ("%.2f").
void ScriviProporzioni(Disposizione& radice, profile::IniFile& utente);

} // namespace clinora::folder
