#pragma once

#include "db/connection.h"

#include <QString>

// Data generators of the stand-in, for benchmarks: a plant's season of check weighings and halves
// waiting to be checked. Both run as the plant's administrator on a seeded plant.
namespace erp {

// A season of history on line 1: `quantidade` released check weighings (both halves of
// quantidade / 2 carcasses, 2000 halves a day, checked the day after slaughter), with their lots
// (closed), slaughter weighings, records and chamber opening items (every half marked for
// checking), all dated before yesterday. Their ids come before the
// seeded weighings of today, which move above them with the sequence. Statistics are refreshed.
void geraHistoricoConferencias(db::Connection& connection, qint64 quantidade);

// `quantidade` carcasses slaughtered yesterday on line 1 in one closed lot, both halves marked for
// checking at chamber opening and not checked yet. Their labels are rotuloCarcacaParaConferir(n, side)
// for n in [0, quantidade).
void geraCarcacasParaConferir(db::Connection& connection, int quantidade);
QString rotuloCarcacaParaConferir(int n, int banda);

} // namespace erp
