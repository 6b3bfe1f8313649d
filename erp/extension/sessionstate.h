#pragma once

#include <QString>

namespace erp::sqlite {

// Package state of one connection (what an Oracle session keeps in package variables). One instance
// per connection, handed to the SQL functions as their user data and freed when the connection closes.
struct SessionState {
    qint64 empresa = 0;                 // zelta.pkg_zelta current company, 0 when none
    QString usuario;                    // logged-in user, upper case; empty before a log-in
    qint64 inconsistenciasGravadas = 0; // zelta_fis.pkg_inconsistencia_contabil: rows of the last grava
    qint64 cancelandoImpressao = 0;     // zelta_pcp.pkg_lote_entrada.v_cancelando_impressao
    QString motivoNaoImpressao;         // zelta_pcp.pkg_lote_entrada.v_motivo_nao_impressao
};

} // namespace erp::sqlite
