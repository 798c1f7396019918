// The kinds of the rows of an archive's accounting table ("Tipo").
#pragma once

namespace clinora::summaries {

// The kinds of general movement.
enum TipoMovimento : int
{
    kUscita = 3,
    kEntrata = 4,
    kGiroconto = 5,
    kNoCassa = 11
};

// The kinds of payment.
enum TipoPagamento : int
{
    kPagamentoCliente = 0,
    kPagamentoFornitore = 8
};

} // namespace clinora::summaries
