// Field lists of the registry records and the cut of texts to their widths.
#include "core/AnStruct.h"

#include <array>

namespace clinora::core {

namespace {

using A = TAnStruct;
using F = TAnStructFiscale;
using T = TipoCampo;

// Widths of the date and number texts: "dd/mm/yyyy" and a 16-bit number with its sign. They are not
// Alpha fields, so Limita leaves them alone.
constexpr std::size_t kLarghezzaData = 10;
constexpr std::size_t kLarghezzaNumero = 6;

// The numbers jump from 15 to 32 because 16 to 25 belong to the payer's list below and 26 to 31 to
// the recall fields; 45 is missing because SMS is not a string. The array size must equal the
// number of rows: a missing row would still compile, as a zeroed entry of type Testo with a null
// member pointer, which limita would then follow.
constexpr std::array<CampoRecord<A>, 28> kCampiAnagrafica{{
    {1, "Cognome", 25, T::Testo, &A::Cognome},
    {2, "Nome", 25, T::Testo, &A::Nome},
    {4, "Indirizzo", 40, T::Testo, &A::Indirizzo},
    {5, "Citta", 30, T::Testo, &A::Citta},
    {6, "CAP", 5, T::Testo, &A::CAP},
    {7, "Provincia", 2, T::Testo, &A::Provincia},
    {8, "Nato a", 30, T::Testo, &A::NatoA},
    {9, "Data di nascita", kLarghezzaData, T::Data, &A::DataDiNascita},
    {10, "Eta", kLarghezzaNumero, T::Numero, &A::Eta},
    {11, "CF", 16, T::Testo, &A::CF},
    {12, "Telefono", 30, T::Testo, &A::Telefono},
    {13, "Inviato da", 30, T::Testo, &A::InviatoDa},
    {14, "Dottore", 2, T::Testo, &A::Dottore},
    {15, "Sesso", 1, T::Testo, &A::Sesso},
    {32, "TelUfficio", 30, T::Testo, &A::TelUfficio},
    {33, "TelCell", 30, T::Testo, &A::TelCell},
    {34, "Fax", 30, T::Testo, &A::Fax},
    {35, "Email", 30, T::Testo, &A::Email},
    {36, "Prezziario", 30, T::Testo, &A::Prezziario},
    {37, "Grafico", 30, T::Testo, &A::Grafico},
    {38, "Coniuge", 30, T::Testo, &A::Coniuge},
    {39, "Professione", 30, T::Testo, &A::Professione},
    {40, "TesseraSSN", 30, T::Testo, &A::TesseraSSN},
    {41, "Convenzionato", 30, T::Testo, &A::Convenzionato},
    {42, "ColProtesi", 30, T::Testo, &A::ColProtesi},
    {43, "Altro", 60, T::Testo, &A::Altro},
    {46, "Conto", 4, T::Testo, &A::Conto},
    {47, "Badge", 15, T::Testo, &A::Badge},
}};

constexpr std::array<CampoRecord<F>, 10> kCampiFiscali{{
    {16, "CognomeF", 25, T::Testo, &F::CognomeF},
    {17, "NomeF", 25, T::Testo, &F::NomeF},
    {18, "IndirizzoF", 40, T::Testo, &F::IndirizzoF},
    {19, "CittaF", 30, T::Testo, &F::CittaF},
    {20, "CAPF", 5, T::Testo, &F::CAPF},
    {21, "ProvinciaF", 2, T::Testo, &F::ProvinciaF},
    {22, "Parentela", 15, T::Testo, &F::Parentela},
    {23, "Nato aF", 30, T::Testo, &F::NatoAF},
    {24, "Data di nascitaF", kLarghezzaData, T::Data, &F::DataDiNascitaF},
    {25, "CFF", 16, T::Testo, &F::CFF},
}};

// primiCaratteri returns a prefix of the same text, so its size in bytes is the place to cut, and
// the resize can only shorten.
void taglia(std::string& testo, std::size_t caratteri)
{
    testo.resize(primiCaratteri(testo, caratteri).size());
}

// One body serves both records, since the member pointer in each row already knows its record
// type. A Cognome of 27 characters comes out with its first 25.
template <class Record, std::size_t N>
void limita(Record& record, const std::array<CampoRecord<Record>, N>& campi)
{
    for (const auto& campo : campi)
        if (campo.tipo == TipoCampo::Testo) taglia(record.*campo.membro, campo.larghezza);
}

} // namespace

std::span<const CampoRecord<TAnStruct>> campiAnagrafica()
{
    return kCampiAnagrafica;
}

std::span<const CampoRecord<TAnStructFiscale>> campiFiscali()
{
    return kCampiFiscali;
}

void TAnStruct::Limita()
{
    limita(*this, kCampiAnagrafica);
}

void TAnStructFiscale::Limita()
{
    limita(*this, kCampiFiscali);
}

// This record has no field list, so its two texts are cut by name; a text added to it needs its
// own line here.
void TRichiamoRec::Limita()
{
    taglia(MotivoRichiamo, kLarghezzaMotivoRichiamo);
    taglia(VenutoRichiamo, kLarghezzaVenutoRichiamo);
}

// The result is a view into `testo`, valid only while that text lives unchanged. With a limit of
// 5, "Città" is taken whole: the position goes 1, 2, 3, 4, 6, because the last letter is two
// bytes.
std::string_view primiCaratteri(std::string_view testo, std::size_t caratteri)
{
    std::size_t pos = 0;
    for (std::size_t n = 0; n < caratteri && pos < testo.size(); ++n) {
        // Plain char may be signed, which would make bytes from 0x80 up negative and defeat the
        // range tests below.
        const auto lead = static_cast<unsigned char>(testo[pos]);
        std::size_t len = 1;
        // Bytes that cannot start a longer sequence, such as a stray continuation byte or 0xC0,
        // keep the length 1.
        if (lead >= 0xC2 && lead <= 0xDF)
            len = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            len = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            len = 4;
        // Take the whole sequence only when its continuation bytes are all there.
        bool completa = pos + len <= testo.size();
        for (std::size_t i = 1; completa && i < len; ++i)
            completa = (static_cast<unsigned char>(testo[pos + i]) & 0xC0) == 0x80;
        pos += completa ? len : 1;
    }
    return testo.substr(0, pos);
}

} // namespace clinora::core
