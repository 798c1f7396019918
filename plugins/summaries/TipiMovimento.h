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

// A patient's payment (a supplier's is plugins::contab::Pagamento).
inline constexpr int kPagamentoCliente = 0;

} // namespace clinora::summaries
