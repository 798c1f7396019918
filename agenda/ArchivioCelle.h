// What the grids ask of the agenda tables: the day masks, the walk of a day, a recolour and the copy
// of one appointment. `ArchivioAgende` answers from the book's TFileDBAg; tests give the grids a store of
// their own.
#pragma once

#include "agenda/RisultatoRicerca.h"

#include "agenda/AppuntamentoRec.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace clinora::agenda {

class TFileDBAg;

class ArchivioCelle
{
public:
    virtual ~ArchivioCelle() = default;
    // Some agenda is open.
    virtual bool Aperto() const = 0;
    // Day mask `giorno` (0 Monday) of agenda i; empty when there is no such agenda.
    virtual std::string Maschera(int i, int giorno) const = 0;
    // The operations of TFileDBAg of the same names.
    // The reads of agenda i until FineLettura as one (TFileDBAg::IniziaLettura); nothing by default.
    virtual void IniziaLettura(int) {}
    virtual void FineLettura() {}
    virtual bool ImpostaPeriodo(int i, std::string_view da, std::string_view a) = 0;
    virtual bool InizioGiorno(std::string_view data, int i) = 0;
    virtual int LeggiProssimo(TAppuntamentoRec* rec, int i) = 0;
    virtual int LeggiProssimoBreve(TAppuntamentoMeseRec* rec, int i) = 0;
    virtual bool CambiaColore(int i, std::int32_t colore, std::string_view data, std::string_view ora) = 0;
    virtual std::optional<BloccoAppuntamento> CopiaInMemoria(int i, std::string_view data,
                                                             std::string_view ora) = 0;
    // The appointments like `cosa` (TFileDBAg::Cerca) into `risultati`.
    virtual bool Cerca(const TAppuntamentoRec& cosa, ElencoRicerca* risultati, bool daOggi) = 0;
};

// IniziaLettura of agenda i for the life of the object, FineLettura at its end.
class LetturaUnica
{
public:
    LetturaUnica(ArchivioCelle& archivio, int i) : archivio_(archivio) { archivio_.IniziaLettura(i); }
    ~LetturaUnica() { archivio_.FineLettura(); }
    LetturaUnica(const LetturaUnica&) = delete;
    LetturaUnica& operator=(const LetturaUnica&) = delete;

private:
    ArchivioCelle& archivio_;
};

// The store over the book's agendas.
class ArchivioAgende : public ArchivioCelle
{
public:
    explicit ArchivioAgende(TFileDBAg& agende) : agende_(agende) {}
    bool Aperto() const override;
    std::string Maschera(int i, int giorno) const override;
    void IniziaLettura(int i) override;
    void FineLettura() override;
    bool ImpostaPeriodo(int i, std::string_view da, std::string_view a) override;
    bool InizioGiorno(std::string_view data, int i) override;
    int LeggiProssimo(TAppuntamentoRec* rec, int i) override;
    int LeggiProssimoBreve(TAppuntamentoMeseRec* rec, int i) override;
    bool CambiaColore(int i, std::int32_t colore, std::string_view data, std::string_view ora) override;
    std::optional<BloccoAppuntamento> CopiaInMemoria(int i, std::string_view data,
                                                     std::string_view ora) override;
    bool Cerca(const TAppuntamentoRec& cosa, ElencoRicerca* risultati, bool daOggi) override;

private:
    TFileDBAg& agende_;
};

} // namespace clinora::agenda
