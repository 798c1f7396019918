// The starter price list.
#include "app/shell/ListinoIniziale.h"

#include "core/FileDBCod.h"

namespace clinora::shell {

// Two constant tables supply the starter list, and ScriviListinoIniziale copies the second into
// the open price table through NuovoRecord, one record per code and in table order. Both are
// function-local statics, built at the first call and handed out by reference, so callers share
// one copy that lasts until the program ends. The two-letter kind ties the tables together: each
// code row carries one that the first table defines.
const std::vector<std::pair<std::string, std::string>>& TipologieIniziali()
{
    static const std::vector<std::pair<std::string, std::string>> tipi{
        {"VI", "Visite e diagnosi"}, {"RX", "Radiologia"}, {"IG", "Igiene e prevenzione"},
        {"CO", "Conservativa"},      {"EN", "Endodonzia"}, {"PA", "Parodontologia"},
        {"CH", "Chirurgia"},         {"PR", "Protesi"},    {"OR", "Ortodonzia"},
        {"IM", "Implantologia"}};
    return tipi;
}

// The rows are kept as text literals and turned into TCodiciRec records once; later calls return
// the same vector.
const std::vector<core::TCodiciRec>& CodiciIniziali()
{
    struct Voce
    {
        // All five columns are text, the numbers too: prices carry a decimal comma and no
        // thousands mark, as in "1200,00", and times are whole minutes such as "45".
        const char *codice, *descrizione, *prezzo, *tempo, *tipo;
    };
    // Row order is the order of storing, so the notice row comes first, with price "0,00" and time
    // "0". The kind of a new row has to be one of the codes in TipologieIniziali.
    static const Voce voci[] = {
        {"ESEMP", "Listino di esempio: prezzi e tempi da rivedere", "0,00", "0", "VI"},
        {"VIS", "Prima visita e piano di cura", "50,00", "30", "VI"},
        {"CONT", "Visita di controllo", "30,00", "15", "VI"},
        {"URG", "Visita d'urgenza", "60,00", "20", "VI"},
        {"RXE", "Radiografia endorale", "20,00", "5", "RX"},
        {"OPT", "Ortopantomografia", "50,00", "10", "RX"},
        {"TELE", "Teleradiografia del cranio", "50,00", "10", "RX"},
        {"ABL", "Ablazione del tartaro", "80,00", "45", "IG"},
        {"FLU", "Fluoroprofilassi", "25,00", "10", "IG"},
        {"SIG", "Sigillatura di un solco", "30,00", "15", "IG"},
        {"SBI", "Sbiancamento professionale", "300,00", "60", "IG"},
        {"OTT1", "Otturazione in composito, una superficie", "90,00", "30", "CO"},
        {"OTT2", "Otturazione in composito, due superfici", "120,00", "40", "CO"},
        {"OTT3", "Otturazione in composito, tre superfici", "150,00", "50", "CO"},
        {"RIC", "Ricostruzione di un dente trattato", "180,00", "60", "CO"},
        {"INT", "Intarsio in composito o ceramica", "450,00", "60", "CO"},
        {"DEV1", "Devitalizzazione, un canale", "200,00", "60", "EN"},
        {"DEV2", "Devitalizzazione, due canali", "280,00", "75", "EN"},
        {"DEV3", "Devitalizzazione, tre canali", "350,00", "90", "EN"},
        {"RITR", "Ritrattamento endodontico", "400,00", "90", "EN"},
        {"PERN", "Perno in fibra", "100,00", "20", "EN"},
        {"LEV", "Levigatura radicolare, un quadrante", "120,00", "45", "PA"},
        {"LEMB", "Chirurgia parodontale a lembo, un quadrante", "300,00", "60", "PA"},
        {"EST", "Estrazione semplice", "80,00", "30", "CH"},
        {"ESTC", "Estrazione complessa", "150,00", "45", "CH"},
        {"EST8", "Estrazione di un dente del giudizio incluso", "300,00", "60", "CH"},
        {"APIC", "Apicectomia", "350,00", "60", "CH"},
        {"PROV", "Corona provvisoria", "100,00", "30", "PR"},
        {"CORM", "Corona in metallo-ceramica", "600,00", "60", "PR"},
        {"CORZ", "Corona in zirconio-ceramica", "750,00", "60", "PR"},
        {"FAC", "Faccetta in ceramica", "700,00", "60", "PR"},
        {"SCHE", "Protesi parziale scheletrata", "1200,00", "60", "PR"},
        {"TOT", "Protesi totale, un'arcata", "1500,00", "60", "PR"},
        {"RIB", "Ribasatura di una protesi", "150,00", "30", "PR"},
        {"BITE", "Bite notturno", "300,00", "30", "PR"},
        {"ORTM", "Apparecchio ortodontico mobile", "800,00", "45", "OR"},
        {"ORTF", "Apparecchio ortodontico fisso, un'arcata", "1800,00", "90", "OR"},
        {"ORTC", "Controllo ortodontico", "60,00", "20", "OR"},
        {"ORTZ", "Contenzione ortodontica", "250,00", "30", "OR"},
        {"IMP", "Impianto osteointegrato", "1000,00", "90", "IM"},
        {"MONC", "Moncone implantare", "300,00", "30", "IM"},
        {"CORI", "Corona su impianto", "800,00", "60", "IM"},
        {"SENO", "Rialzo del seno mascellare", "1200,00", "90", "IM"},
    };
    // The lambda is called on the spot, so the vector can be filled by a loop and still be const;
    // being static, it is filled once.
    static const std::vector<core::TCodiciRec> codici = [] {
        std::vector<core::TCodiciRec> out;
        for (const Voce& v : voci) {
            core::TCodiciRec r;
            r.Terapia = v.codice;
            r.Descrizione = v.descrizione;
            r.Prezzo = v.prezzo;
            r.Tempo = v.tempo;
            r.Tipo = v.tipo;
            // The rows have no currency column; every record gets the same mark.
            r.Valuta = "E";
            out.push_back(std::move(r));
        }
        return out;
    }();
    return codici;
}

bool ScriviListinoIniziale(core::TFileDBCod& listino)
{
    // If the third code is refused, the rest are not tried, and nothing here takes the first two
    // out again.
    for (const core::TCodiciRec& r : CodiciIniziali())
        if (!listino.NuovoRecord(r)) return false;
    return true;
}

} // namespace clinora::shell
