// The heading's texts and icon places.
#include "app/folder/DatiAnWnd.h"

#include "app/folder/CartelleStoriche.h"

#include "dbkit/FileIni.h"
#include "platform/profile/IniFile.h"

namespace clinora::folder {

std::string EtichettaAnamnesi(int n)
{
    static constexpr const char* predefinite[] = {"DIABETE", "CARDIOP.", "IPERTENS.", "ALLERGIE"};
    if (n < 1 || n > 4) return {};
    std::string etichetta = predefinite[n - 1];
    // The built-in label is handed over as the default, so it stays when the key is missing, and
    // also when there is no settings object.
    if (dbkit::CFileIni* ini = dbkit::cFileIni())
        etichetta = profile::IniFile(ini->localFile()).readString("Anamnesi", std::to_string(n), etichetta);
    if (etichetta.size() > 19) etichetta.resize(19);
    return etichetta;
}

std::array<RigaAnagrafica, 3> RigheAnagrafica(const core::TPrincipaleRec& cartella, short archivio,
                                              const std::string& descrizione)
{
    using C = ColoreAnagrafica;
    std::array<RigaAnagrafica, 3> r;
    std::string paziente;
    // Archives count from 0 inside and from 1 on screen: archive 0 shows "1 - " before the
    // patient.
    if (archivio >= 0) paziente = std::to_string(archivio + 1) + " - ";
    paziente += cartella.RigaPaziente;
    r[0] = {{"Paziente: ", C::Blu}, {paziente, C::Nero}};
    r[1] = {{"Cartella: ", C::Blu}, {descrizione, C::Nero}};
    if (TAnamnesiDial::Protetta(cartella)) {
        r[2] = {{"***", C::Rosso}};
        return r;
    }
    std::string segni;
    const std::int16_t campi[] = {cartella.Anam1, cartella.Anam2, cartella.Anam3, cartella.Anam4};
    // Each mark brings its own leading space, which also parts it from the description. With the
    // built-in labels, fields 1 and 3 set give " DIABETE IPERTENS.".
    for (int i = 0; i < 4; ++i)
        if (campi[i] != 0) segni += " " + EtichettaAnamnesi(i + 1);
    if (!segni.empty()) r[1].push_back({segni, C::Rosso});
    r[2] = {{"Altro: ", C::Blu}, {cartella.NoteAnamnesi, C::Rosso}};
    return r;
}

std::string TestoRiga(const RigaAnagrafica& riga)
{
    std::string s;
    for (const PezzoAnagrafica& p : riga)
        s += p.testo;
    return s;
}

std::string TestoTooltipAnagrafica(const core::TAnStruct& an)
{
    std::string t;
    // The first argument only decides whether the line appears; the text is already built by then.
    // A patient without Cognome therefore has no name line, even if Nome is filled.
    auto riga = [&t](const std::string& primo, const std::string& testo) {
        if (!primo.empty()) t += testo + "\r\n";
    };
    riga(an.Cognome, an.Cognome + " " + an.Nome);
    riga(an.Coniuge, "Coniuge " + an.Coniuge);
    riga(an.Indirizzo, "Indirizzo " + an.Indirizzo + " - " + an.CAP + " " + an.Citta + " " + an.Provincia);
    riga(an.Telefono, "Telefono ab. " + an.Telefono);
    riga(an.TelUfficio, "Telefono uf. " + an.TelUfficio);
    riga(an.Fax, "Fax " + an.Fax);
    riga(an.TelCell, "Cellulare " + an.TelCell);
    riga(an.Email, "Email " + an.Email);
    // Age and birthplace hang on the date: without a date of birth neither is shown, and without
    // NatoA the line ends after the age.
    riga(an.DataDiNascita, "Nato il " + an.DataDiNascita + " eta " + an.Eta +
                               (an.NatoA.empty() ? std::string() : " a " + an.NatoA));
    riga(an.Professione, "Professione " + an.Professione);
    riga(an.Dottore, "Medico " + an.Dottore);
    riga(an.InviatoDa, "Inviato da " + an.InviatoDa);
    riga(an.Convenzionato, "Convenzionato " + an.Convenzionato);
    riga(an.TesseraSSN, "Tessera sanitaria " + an.TesseraSSN);
    riga(an.ColProtesi, "Colore protesi " + an.ColProtesi);
    t += an.Altro;
    return t;
}

bool IconaInPunto(int x, int y, int larghezza, int altezza, IconaAnagrafica& icona)
{
    // The right edge has to be refused here: for x equal to the width the division below would
    // round -1/12 to 0 and report the first icon.
    if (y < altezza - kAltezzaIcona || y >= altezza || x >= larghezza) return false;
    // Counts from the right edge, the inverse of SinistraIcona. In a pane 200 wide, x from 188 to
    // 199 gives 0 and 187 gives 1; the fifth icon ends at 140, and 139 gives 5, which is refused
    // below.
    const int i = (larghezza - 1 - x) / kLarghezzaIcona;
    if (x < 0 || i > static_cast<int>(IconaAnagrafica::Sms)) return false;
    icona = static_cast<IconaAnagrafica>(i);
    return true;
}

// The two flags matter only for the recall and folder icons. A value outside the enumeration gives
// 0.
int RisorsaIcona(IconaAnagrafica i, bool inRichiamo, bool cartellaChiusa)
{
    switch (i) {
    case IconaAnagrafica::Richiamo:
        return inRichiamo ? 2194 : 2195;
    case IconaAnagrafica::Cartella:
        return cartellaChiusa ? 2196 : 2197;
    case IconaAnagrafica::Foto:
        return 2198;
    case IconaAnagrafica::Sfondo:
        return 2199;
    case IconaAnagrafica::Sms:
        return 2200;
    }
    return 0;
}

} // namespace clinora::folder

namespace clinora::folder {

// The list is built at the first call and lives until the program ends, so the reference may be
// kept.
const std::vector<VocePaziente>& MenuPaziente()
{
    static const std::vector<VocePaziente> v = {
        {"&Ricerca Paziente", 4111},
        {"N&uovo Paziente", 4112},
        {"&Elimina Paziente", 4113},
        {"In richiamo", 4114},
        {"", 0},
        {"&Anagrafica", 108},
        {"A&namnesi", 115},
        {"&Contabilita'", 106},
        {"&Preventivo", 107},
        {"Cr&onologico", 123},
        {"Cartelle &storiche", 109},
        {"Ricerca appunta&menti", 275},
        {"Imma&gini", 117},
        {"Cornic&i", 189},
        {"Rice&tta", 127},
        {"&Lettera", 128},
        {"", 0},
        {"Invia Sms al paziente corrente", 18873},
    };
    return v;
}

} // namespace clinora::folder
