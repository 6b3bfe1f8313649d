#pragma once

#include "devices/parametrizacaoperiferico.h"

#include <QString>

namespace db {
class Connection;
}
namespace devices {
class PortaSerial;
}

// Loads the peripheral parametrization of workstation `estacao` of company `codigoEmpresa`: the
// scale item `itemBalanca`, or the default item when it is 0 (or the parametrization alone when it
// has no items). Item values win over the parametrization's, and over the scale model's. Without a
// parametrization the record comes back with Parametrizado false and its defaults. Database errors
// propagate (db::Error).
TParametrizacaoPeriferico CarregaParametrizacaoPeriferico(db::Connection& conexao, qint32 codigoEmpresa,
                                                          const QString& estacao, qint32 itemBalanca);

// Stores `porta` as the serial port of the record's item (the ERP procedure
// zelta_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca); nothing for a blank name.
// Database errors propagate.
void GravaPortaSerialDetectada(db::Connection& conexao, const TParametrizacaoPeriferico& parametrizacao,
                               const QString& porta);

// DetectaPortaSerialBalanca (portas.h) storing a port it finds with GravaPortaSerialDetectada.
void DetectaPortaSerialBalanca(const TParametrizacaoPeriferico& parametrizacao, devices::PortaSerial& porta,
                               db::Connection& conexao);

namespace devices {
// Text mappings of the parametrization's parity and flow-control columns (upper case already applied).
TParidadePeriferico paridadeDoTexto(const QString& texto);
TControleFluxo controleFluxoDoTexto(const QString& texto);
} // namespace devices
