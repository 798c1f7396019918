// The two amounts of a treatment folder that the unpaid balances and the income forecast list: the net
// quote (the quote less its percentage and its amount discount) and the value of the treatments accrued
// so far, by the accrual method of [Cure Fatte] "Calcolo". Both in four-decimal fixed point.
#pragma once

#include "platform/engine/Record.h"
#include "platform/report/Money.h"

namespace clinora::summaries {

struct ImportiCartella
{
    report::Money Preventivo;    // the quote
    report::Money CureFatte;     // the treatments done, at list price
    int Sconto = 0;              // percentage discount
    report::Money ScontoImporto; // amount discount
    int ClinScad = 0;            // 1: the treatments are billed as they fall due, undiscounted
};

// The folder's fields of `riga` (a row of a query over the folders table; missing or blank fields are 0).
ImportiCartella LeggiImportiCartella(const engine::Record& riga);

// Preventivo − (Preventivo × Sconto / 100, at four decimals) − ScontoImporto.
report::Money PrezzoFinale(const ImportiCartella& c);

// By `calcolo`: 0 the treatments done less both discounts (may be negative); 1 the net quote spread over
// the treatments done in proportion; 2 the smaller of the treatments done and the net quote; any other 0.
// A folder without a quote has accrued nothing; one billed as due (ClinScad 1) accrues its treatments.
report::Money CureMaturate(const ImportiCartella& c, int calcolo);

} // namespace clinora::summaries
