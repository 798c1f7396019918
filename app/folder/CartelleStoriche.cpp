// The historical folders' dialogs and the frame's placement (see CartelleStoriche.h).
#include "app/folder/CartelleStoriche.h"

#include "app/shell/OpzioniCartella.h"
#include "app/shell/Programma.h"
#include "core/AnDialog.h"
#include "core/AnStruct.h"
#include "dbkit/Data.h"
#include "dbkit/FileIni.h"
#include "dbkit/Money.h"
#include "platform/path/Path.h"

#include <algorithm>
#include <cstdio>

namespace clinora::folder {

using dbkit::e_sec_type;

namespace {

// The names of `sotto` of a settings folder of kind `tipo` ending in `estensione`, with an empty entry
// in front; nothing when there is none.
std::vector<std::string> vociCartella(e_sec_type tipo, std::string_view sotto, std::string_view estensione)
{
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    // Without the settings object no folder is known, which callers see as no files found.
    if (!ini) return {};
    std::string cartella = ini->GetDefaultDir(tipo);
    if (!sotto.empty()) {
        if (!cartella.empty() && cartella.back() != '\\') cartella += '\\';
        cartella += sotto;
    }
    std::vector<std::string> nomi = core::FileConEstensione(path::toNative(cartella), estensione);
    // Choosing this entry clears the name. It is added only when files were found, so an empty
    // vector still means that there are none.
    if (!nomi.empty()) nomi.insert(nomi.begin(), std::string{});
    return nomi;
}

std::string taglia(std::string_view testo, std::size_t n)
{
    return std::string(core::primiCaratteri(testo, n));
}

// "E" euro; "L", "-" and empty lire, stored as empty.
std::string valutaDi(std::string_view testo)
{
    // Currencies are compared and stored in this form, so the "L" shown in the edit and the empty
    // text in a record count as the same currency.
    return testo == "E" || testo == "e" ? "E" : "";
}

} // namespace

// ---- TCartelleDial ----

TCartelleDial::TCartelleDial(ui::Owner owner, core::TCartellaRec& rec, core::TPrezziStruct& prezzi,
                             bool nuova, std::string caption)
    : Tipo(taglia(rec.Tipo, kMaxTipo)), DataApertura(taglia(rec.DataApertura, kMaxData)),
      DataChiusura(taglia(rec.DataChiusura, kMaxData)), Disattiva(rec.Disattiva != 0),
      Prezziario(taglia(rec.Prezziario, kMaxNome)), Grafico(taglia(rec.Grafico, kMaxNome)),
      Valuta(rec.Valuta.empty() ? "L" : rec.Valuta), owner_(owner), rec_(rec), prezzi_(prezzi),
      copia_(prezzi), nuova_(nuova), caption_(std::move(caption))
{
    Listini = vociCartella(e_sec_type::Listini, "codici", ".db");
    Grafici = vociCartella(e_sec_type::Grafici, {}, ".bmp");
    if (nuova_) {
        // The copy still holds the amounts of the summary passed in, which belong to another
        // folder, so a new folder shows zeros instead of calling mostraImporti.
        Preventivo = CureFatte = Acconti = "0";
    } else {
        mostraImporti();
    }
}

std::string TCartelleDial::Numero() const
{
    // Stored numbers count from 0: folder 0 is shown as "- 1 -".
    return nuova_ ? std::string("Nuova") : "- " + std::to_string(rec_.NumeroCartella + 1) + " -";
}

void TCartelleDial::mostraImporti()
{
    // The copy's own currency decides the format, so after a conversion this must run again or the
    // edits would show the old amounts.
    Preventivo = dbkit::ltoaE(copia_.Preventivo, copia_.Valuta);
    CureFatte = dbkit::ltoaE(copia_.CureFatte, copia_.Valuta);
    Acconti = dbkit::ltoaE(copia_.Acconti, copia_.Valuta);
}

bool TCartelleDial::ValutaAmmessa(std::string_view testo)
{
    return testo.empty() || testo == "L" || testo == "-" || testo == "E";
}

bool TCartelleDial::ImportoAmmesso(std::string_view testo)
{
    // Looks at the characters alone, not at their order; an empty text passes too.
    return std::all_of(testo.begin(), testo.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '+' || c == ',' || c == '-'; });
}

void TCartelleDial::ValutaCambiata(std::string_view testo)
{
    if (!ValutaAmmessa(testo)) return;
    Valuta = std::string(testo);
    // An empty text or "-" changes just the field: the amounts wait until "L" or "E" is typed. A
    // new folder has no summary to convert.
    if (nuova_ || (testo != "L" && testo != "E")) return;
    // Typing the currency the copy already has must not convert the amounts a second time.
    if (valutaDi(testo) == copia_.Valuta) return;
    // The amounts typed so far are taken first, so that the conversion starts from them.
    copia_.Preventivo = dbkit::atolE(Preventivo);
    copia_.CureFatte = dbkit::atolE(CureFatte);
    copia_.Acconti = dbkit::atolE(Acconti);
    copia_.CambiaValuta(testo);
    mostraImporti();
}

void TCartelleDial::ScegliListino(int indice)
{
    // An index of -1, for no choice, leaves the name as it is, while index 0 is the empty entry
    // and clears it.
    if (indice >= 0 && indice < static_cast<int>(Listini.size()))
        Prezziario = Listini[static_cast<std::size_t>(indice)];
}

void TCartelleDial::ScegliGrafico(int indice)
{
    if (indice >= 0 && indice < static_cast<int>(Grafici.size()))
        Grafico = Grafici[static_cast<std::size_t>(indice)];
}

bool TCartelleDial::ScegliSfondo()
{
    const std::optional<std::string> scelto = shell::ScegliSfondoGrafici(owner_);
    if (!scelto) return false;
    // Cut before the search, so that the list and the field hold the name exactly as CanClose will
    // store it.
    const std::string nome = taglia(*scelto, kMaxNome);
    if (nome.empty()) return false;
    if (std::find(Grafici.begin(), Grafici.end(), nome) == Grafici.end()) {
        // Keeps the rule of vociCartella that a list with names begins with an empty entry.
        if (Grafici.empty()) Grafici.push_back({});
        Grafici.push_back(nome);
    }
    Grafico = nome;
    return true;
}

bool TCartelleDial::CanClose()
{
    // All checks come before the first write to `rec_`, so a refused OK leaves both the record and
    // the summary as they were. The second date is checked only when the first is accepted.
    if (!dbkit::ControllaData(DataApertura, owner_) || !dbkit::ControllaData(DataChiusura, owner_))
        return false;
    for (const std::string* importo : {&Preventivo, &CureFatte, &Acconti})
        if (!ImportoAmmesso(*importo)) {
            ui::messageBox("Importo non valido: " + *importo, "Attenzione", ui::Icon::Warning,
                           ui::Buttons::Ok, owner_);
            return false;
        }
    // The text fields are public and may have grown since the constructor cut them, so they are
    // cut again on the way out.
    rec_.Tipo = taglia(Tipo, kMaxTipo);
    rec_.DataApertura = DataApertura;
    rec_.DataChiusura = DataChiusura;
    rec_.Disattiva = Disattiva ? 1 : 0;
    rec_.Prezziario = taglia(Prezziario, kMaxNome);
    rec_.Grafico = taglia(Grafico, kMaxNome);
    rec_.Valuta = valutaDi(Valuta);
    // The summary passed in does not belong to the new folder, so it is left untouched.
    if (nuova_) return true;
    const std::string valuta = rec_.Valuta;
    // The discount has no edit of its own and is converted here. This must come before the next
    // line: afterwards both currencies passed would be the same and the old one lost.
    dbkit::ConvertiPrezzo(copia_.ScontoImporto, valuta, copia_.Valuta);
    copia_.Valuta = valuta;
    // Amounts keep their cents.
    copia_.Preventivo = dbkit::atolE(Preventivo);
    copia_.CureFatte = dbkit::atolE(CureFatte);
    copia_.Acconti = dbkit::atolE(Acconti);
    // Set on every accepted OK, even when no amount was edited; TCartelleWin::Modifica reads it to
    // decide whether to pass the summary on for saving.
    copia_.Cambiato = true;
    prezzi_ = copia_;
    return true;
}

// ---- TAnamnesiDial ----

TAnamnesiDial::TAnamnesiDial(ui::Owner owner, core::TPrincipaleRec& rec)
    : Intestazione(taglia(rec.RigaPaziente, kMaxIntestazione)), Tipo(rec.Tipo),
      Note(taglia(rec.NoteAnamnesi, kMaxNote)), owner_(owner), rec_(rec)
{
    // The first value carries two facts: 11 is a protected anamnesis with the flag set, 10 a
    // protected one with the flag clear, 1 an unprotected one with the flag set.
    std::int16_t primo = rec.Anam1;
    if (Protetta(rec)) {
        primo = static_cast<std::int16_t>(primo - kProtezione);
        Protezione = true;
    }
    // Any value but 0 is a set flag, as the heading pane shows it.
    Flag = {primo != 0, rec.Anam2 != 0, rec.Anam3 != 0, rec.Anam4 != 0};
    static constexpr std::array<const char*, 4> kPredefinite = {"DIABETE", "CARDIOP.", "IPERTENS.",
                                                                "ALLERGIE"};
    const profile::IniFile locale = shell::Impostazioni(e_sec_type::Locale);
    // The keys are "1" to "4", in the order of the flags; a missing key takes the default at the
    // same position.
    for (std::size_t i = 0; i < Etichette.size(); ++i)
        Etichette[i] =
            taglia(locale.readString("Anamnesi", std::to_string(i + 1), kPredefinite[i]), kMaxEtichetta);
}

bool TAnamnesiDial::CanClose()
{
    rec_.NoteAnamnesi = taglia(Note, kMaxNote);
    // Packs flag and protection again as the constructor unpacks them. The flag is reduced to 0 or
    // 1, so a stored 13 is read as protected and set, and goes back as 11.
    rec_.Anam1 = static_cast<std::int16_t>((Flag[0] ? 1 : 0) + (Protezione ? kProtezione : 0));
    rec_.Anam2 = Flag[1] ? 1 : 0;
    rec_.Anam3 = Flag[2] ? 1 : 0;
    rec_.Anam4 = Flag[3] ? 1 : 0;
    return true;
}

// ---- TCartelleFondi ----

TCartelleFondi::TCartelleFondi(ui::Owner owner, const core::TListBoxData& cartelle)
    : Tutte(cartelle), owner_(owner)
{
    Tutte.Select(0);
}

bool TCartelleFondi::presa(int indice) const
{
    return (Tutte.GetItemData(indice) & kPresa) != 0;
}

bool TCartelleFondi::PuoAggiungere() const
{
    const int i = Tutte.GetSelIndex();
    return i >= 0 && !presa(i);
}

void TCartelleFondi::Aggiungi()
{
    if (!PuoAggiungere()) return;
    const int i = Tutte.GetSelIndex();
    const auto u = static_cast<std::size_t>(i);
    const core::ItemData numero = Tutte.ItemDatas[u] & 0xFFFF;
    // The line is marked and not removed, so the indexes kept in the second list stay valid.
    Tutte.ItemDatas[u] |= kPresa;
    DaFondere.AddString(Tutte.Strings[u], (core::ItemData{i} << 16) | numero);
    // Moving on lets repeated clicks take the folders in order. On the last line the selection
    // stays, and PuoAggiungere then refuses it as taken.
    if (i + 1 < Tutte.GetCount()) Tutte.Select(i + 1);
}

bool TCartelleFondi::PuoTogliere() const
{
    return DaFondere.GetSelIndex() >= 0;
}

void TCartelleFondi::Togli()
{
    if (!PuoTogliere()) return;
    const auto j = static_cast<std::size_t>(DaFondere.GetSelIndex());
    const core::ItemData dato = DaFondere.ItemDatas[j];
    const int i = static_cast<int>((dato >> 16) & 0xFFFF);
    if (i < Tutte.GetCount()) {
        // Writing back the folder number alone removes the mark, so the line can be taken again.
        Tutte.ItemDatas[static_cast<std::size_t>(i)] = dato & 0xFFFF;
        Tutte.Select(i);
    }
    DaFondere.Strings.erase(DaFondere.Strings.begin() + static_cast<std::ptrdiff_t>(j));
    DaFondere.ItemDatas.erase(DaFondere.ItemDatas.begin() + static_cast<std::ptrdiff_t>(j));
    // With nothing selected, "<<" stays disabled until another line is chosen.
    DaFondere.Select(-1);
}

bool TCartelleFondi::Rosso() const
{
    const int i = Tutte.GetSelIndex();
    return i >= 0 && presa(i);
}

// ---- TCartelleRiordina ----

TCartelleRiordina::TCartelleRiordina(ui::Owner owner, const core::TListBoxData& cartelle)
    : Attuale(cartelle), owner_(owner)
{
    Attuale.Select(0);
}

void TCartelleRiordina::Aggiungi()
{
    if (!PuoAggiungere()) return;
    const int i = Attuale.GetSelIndex();
    const auto u = static_cast<std::size_t>(i);
    Nuovo.AddString(Attuale.Strings[u], Attuale.ItemDatas[u]);
    // Here the line really leaves the list. Its former index travels in the high half of the item
    // data, which is how Togli finds its place again.
    Attuale.Strings.erase(Attuale.Strings.begin() + i);
    Attuale.ItemDatas.erase(Attuale.ItemDatas.begin() + i);
    // Selects the line that moved up into the gap, or the last one. When the list is now empty
    // this is min(0, -1) = -1, and PuoAggiungere turns false.
    Attuale.Select(std::min(i, Attuale.GetCount() - 1));
}

void TCartelleRiordina::Togli()
{
    if (!PuoTogliere()) return;
    const int j = Nuovo.GetSelIndex();
    const auto u = static_cast<std::size_t>(j);
    const core::ItemData dato = Nuovo.ItemDatas[u];
    // Back at its former place among the lines still there (at the end when none is after it).
    const int prima = static_cast<int>((dato >> 16) & 0xFFFF);
    int dove = Attuale.GetCount();
    for (int k = 0; k < Attuale.GetCount(); ++k)
        if (static_cast<int>((Attuale.GetItemData(k) >> 16) & 0xFFFF) > prima) {
            dove = k;
            break;
        }
    // The text and its item data must go in at the same position, and before the erasures below,
    // which would destroy the text still being read.
    Attuale.Strings.insert(Attuale.Strings.begin() + dove, Nuovo.Strings[u]);
    Attuale.ItemDatas.insert(Attuale.ItemDatas.begin() + dove, dato);
    Attuale.Select(dove);
    Nuovo.Strings.erase(Nuovo.Strings.begin() + j);
    Nuovo.ItemDatas.erase(Nuovo.ItemDatas.begin() + j);
    Nuovo.Select(-1);
}

// ---- TStoricoDial ----

TStoricoDial::TStoricoDial(ui::Owner owner) : owner_(owner)
{
    const profile::IniFile locale = shell::Impostazioni(e_sec_type::Locale);
    // The third box is not read here: FineCura opens this dialog only while "Fine cura" is not 0,
    // so it starts ticked.
    Disattiva = locale.readInt("Archivia", "disattiva", 1) != 0;
    Azzera = locale.readInt("Archivia", "azzera", 1) != 0;
}

void TStoricoDial::Salva() const
{
    profile::IniFile locale = shell::Impostazioni(e_sec_type::Locale);
    (void)locale.writeString("Archivia", "disattiva",
                             Disattiva ? "1" : "0"); // an unwritable file keeps the old
    (void)locale.writeString("Archivia", "azzera", Azzera ? "1" : "0");
    // A 0 here makes later calls of FineCura return before the dialog, so neither the closing nor
    // the clearing of prices takes place.
    profile::IniFile fatture = shell::Impostazioni(e_sec_type::Fatture);
    (void)fatture.writeString("Fattura", "Fine cura", MostraProssima ? "1" : "0");
}

// ---- Placement ----

PosizioneCartelle LeggiPosizioneCartelle(const profile::IniFile& utente, int larghezza, int altezza)
{
    const std::string testo = utente.readString("Setup", "Pos Cartelle", "");
    // sscanf may fill some of these fields before it fails, so a refused text returns a fresh
    // default and not `p`.
    PosizioneCartelle p;
    char resto = 0;
    // The extra %c catches trailing text: "20,20,100,150x" yields 5 conversions and is refused, as
    // is a text with fewer than four numbers. Touching the edge is refused too: with a width of
    // 800, x 700 and w 100 fail.
    if (std::sscanf(testo.c_str(), "%d,%d,%d,%d%c", &p.x, &p.y, &p.w, &p.h, &resto) != 4 || p.x <= 0 ||
        p.y <= 0 || p.w <= 0 || p.h <= 0 || p.x + p.w >= larghezza || p.y + p.h >= altezza)
        return PosizioneCartelle{};
    return p;
}

// Writes the four numbers in the order LeggiPosizioneCartelle expects. Nothing is checked here; a
// place that does not fit is turned down when read.
void ScriviPosizioneCartelle(profile::IniFile& utente, const PosizioneCartelle& p)
{
    (void)utente.writeString("Setup", "Pos Cartelle", // a file that cannot be written keeps the old place
                             std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.w) +
                                 "," + std::to_string(p.h));
}

} // namespace clinora::folder
