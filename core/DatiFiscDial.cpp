// The payer page (see DatiFiscDial.h).
#include "core/DatiFiscDial.h"

#include <algorithm>
#include <array>

namespace clinora::core {

namespace {

using C = ControlloPagina<TAnStructFiscale>;
// One row per control: id, label, record member, longest text in characters and the characters
// allowed, where an empty set allows any. Loading, checking and saving all walk this table, so a
// new row is enough to give a field all three.
const std::array<C, 10> kControlli = {{
    {101, "Cognome", &TAnStructFiscale::CognomeF, 25, {}},
    {102, "Nome", &TAnStructFiscale::NomeF, 25, {}},
    {103, "Indirizzo", &TAnStructFiscale::IndirizzoF, 40, {}},
    {104, "Città", &TAnStructFiscale::CittaF, 30, {}},
    {105, "CAP", &TAnStructFiscale::CAPF, 5, "0123456789"},
    {106, "Prov", &TAnStructFiscale::ProvinciaF, 2, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {107, "Parentela con il paziente", &TAnStructFiscale::Parentela, 15, {}},
    {108, "Nato a", &TAnStructFiscale::NatoAF, 30, {}},
    {109, "Data di nasc.", &TAnStructFiscale::DataDiNascitaF, 11, {}},
    {112, "CF / PIVA", &TAnStructFiscale::CFF, 16, {}},
}};

// Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx): "Città" takes 6
// bytes and counts as 5.
std::size_t caratteri(std::string_view s)
{
    return static_cast<std::size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

TDatiFiscDial::TDatiFiscDial(TAnStructFiscale& rec) : rec_(rec) {}

std::span<const ControlloPagina<TAnStructFiscale>> TDatiFiscDial::Controlli()
{
    return kControlli;
}

const ControlloPagina<TAnStructFiscale>* TDatiFiscDial::Controllo(int id)
{
    for (const C& c : kControlli)
        if (c.id == id) return &c;
    return nullptr;
}

// An unknown id is refused. The length is tested before the content, and empty text passes a
// character-set row.
bool TDatiFiscDial::Ammesso(int id, std::string_view testo)
{
    const C* c = Controllo(id);
    if (!c || caratteri(testo) > c->caratteri) return false;
    // A date is accepted when CompletaData can make one of it, not by a character set.
    if (id == TAnDialog::IdDataNascita) return CompletaData(testo).has_value();
    return c->ammessi.empty() || std::all_of(testo.begin(), testo.end(), [&](char ch) {
               return c->ammessi.find(ch) != std::string_view::npos;
           });
}

// Must run before Apply: a control with no entry in testi_ reads as empty there and would blank
// its member.
void TDatiFiscDial::SetupWindow()
{
    for (const C& c : kControlli)
        testi_[c.id] = rec_.*c.membro;
}

int TDatiFiscDial::Apply()
{
    // Overlong text is cut to its row's limit, not refused.
    for (const C& c : kControlli)
        rec_.*c.membro = std::string(primiCaratteri(testi_[c.id], c.caratteri));
    rec_.Limita();
    return TAnDialog::kApplyOk;
}

} // namespace clinora::core
