// The command descriptors; see Comandi.h.
#include "platform/ui/Comandi.h"

#include <algorithm>
#include <cctype>

namespace clinora::ui {

namespace {

// Works byte by byte; the unsigned char parameter matters because std::tolower is undefined for
// negative values other than EOF.
std::string minuscolo(std::string_view s)
{
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return r;
}

// One part of a key text in the portable spelling; the Italian names of the old menus included.
std::string parte(std::string_view p)
{
    const std::string m = minuscolo(p);
    if (m == "ctrl" || m == "control") return "Ctrl";
    if (m == "alt") return "Alt";
    if (m == "shift" || m == "maiusc") return "Shift";
    if (m == "canc" || m == "del" || m == "delete") return "Del";
    if (m == "ins" || m == "insert") return "Ins";
    if (m == "invio" || m == "enter" || m == "return") return "Return";
    if (m == "esc") return "Esc";
    if (m == "backspace") return "Backspace";
    if (m == "tab") return "Tab";
    std::string r(p);
    if (r.size() == 1) r[0] = char(std::toupper(static_cast<unsigned char>(r[0])));
    // Function keys get a capital F: "f12" becomes "F12". Other longer names stay as written.
    if (r.size() > 1 && (r[0] == 'f' || r[0] == 'F') &&
        std::all_of(r.begin() + 1, r.end(), [](unsigned char c) { return std::isdigit(c); }))
        r[0] = 'F';
    return r;
}

struct ComandiPrincipali
{
    std::vector<int> ids;
    std::function<void(int)> esegui;
};

// Built on first use, so it can be called even while other static objects are being set up.
ComandiPrincipali& principali()
{
    static ComandiPrincipali c;
    return c;
}

} // namespace

// Ids stay unique: a descriptor with a known id takes the place of the old one and keeps its
// position, a new one goes at the end.
void TabellaComandi::aggiungi(DescrittoreComando d)
{
    for (DescrittoreComando& v : voci_)
        if (v.id == d.id) {
            v = std::move(d);
            return;
        }
    voci_.push_back(std::move(d));
}

// The pointer leads into voci_, so a later aggiungi may change what it points to; nullptr when the
// id is unknown.
const DescrittoreComando* TabellaComandi::trova(int id) const
{
    for (const DescrittoreComando& v : voci_)
        if (v.id == id) return &v;
    return nullptr;
}

std::vector<DescrittoreComando> TabellaComandi::tutti() const
{
    return voci_;
}

TabellaComandi& comandi()
{
    static TabellaComandi t;
    return t;
}

void impostaComandiApplicazione(std::vector<int> ids, std::function<void(int)> esegui)
{
    // Without a function no id is kept, so eseguiComandoApplicazione returns false instead of
    // calling an empty std::function, which would throw.
    if (!esegui) ids.clear();
    principali() = {std::move(ids), std::move(esegui)};
}

const std::vector<int>& comandiApplicazione()
{
    return principali().ids;
}

bool eseguiComandoApplicazione(int id)
{
    const ComandiPrincipali& c = principali();
    if (std::find(c.ids.begin(), c.ids.end(), id) == c.ids.end()) return false;
    // A copy: the command may replace the main window, and with it these commands.
    const std::function<void(int)> esegui = c.esegui;
    esegui(id);
    return true;
}

// With breve "Salva", suggerimento "Salva la scheda" and tasto "Ctrl+S" the result is "Salva:
// Salva la scheda (Ctrl+S)". A suggerimento equal to breve but for case is not repeated; an
// unknown id gives an empty text.
std::string tooltipComando(int id)
{
    const DescrittoreComando* d = comandi().trova(id);
    if (!d) return {};
    std::string t = d->breve.empty() ? d->suggerimento : d->breve;
    if (!d->breve.empty() && !d->suggerimento.empty() && minuscolo(d->suggerimento) != minuscolo(d->breve))
        t += ": " + d->suggerimento;
    if (!d->tasto.empty()) t += " (" + d->tasto + ")";
    return t;
}

// Splits at each plus sign, trims the parts and respells them in the order given: "maiusc + f5"
// becomes "Shift+F5". One empty part makes the whole result empty.
std::string tastoNormalizzato(std::string_view testo)
{
    std::string r;
    std::size_t i = 0;
    // The equals sign lets a final plus be seen: for "Ctrl+" i reaches 5, the size, and the empty
    // part found there refuses the text.
    while (i <= testo.size()) {
        const std::size_t piu = testo.find('+', i);
        std::string_view p =
            testo.substr(i, piu == std::string_view::npos ? std::string_view::npos : piu - i);
        while (!p.empty() && std::isspace(static_cast<unsigned char>(p.front())))
            p.remove_prefix(1);
        while (!p.empty() && std::isspace(static_cast<unsigned char>(p.back())))
            p.remove_suffix(1);
        if (p.empty()) return {}; // "Ctrl+" or an empty text
        if (!r.empty()) r += '+';
        r += parte(p);
        if (piu == std::string_view::npos) break;
        i = piu + 1;
    }
    return r;
}

// The key is what follows the first tab: "Salva\tctrl+s" gives "Ctrl+S", and a text without a tab
// gives an empty result.
std::string tastoDelTesto(std::string_view testoMenu)
{
    const std::size_t tab = testoMenu.find('\t');
    if (tab == std::string_view::npos) return {};
    return tastoNormalizzato(testoMenu.substr(tab + 1));
}

} // namespace clinora::ui
