#pragma once

#include "labels/etiqueta.h"

#include <QString>

class Database;

// Box (label) number of one label, on the database the label thread works on:
//   - reads the factory code of the record's production line into `etiqueta.codigoFabricaCodBar`
//     (empty when the line has none or does not exist; a database error leaves it as it was);
//   - takes the next value of ZELTA_PCP.SQ_NUMERO_CAIXA and formats it with the company's picture
//     (`formato_numero_caixa` of zelta_pcp.parametro_numero_etiqueta), or "00000000" when none;
//   - when the company's `imprime_empresa` is 1, appends the factory code formatted "000".
// Any failure gives empty text (a sequence value already taken is not given back); never throws.
QString GerarNumeroCaixa(TEtiqueta& etiqueta, Database& database);

// Formats `valor` with a box-number picture: '0' a digit always written (padding with zeros), '#' a
// digit written only when significant, any other character copied where it stands. Digits that do
// not fit the placeholders are written before the first one. An empty picture gives the plain number.
QString formataNumeroCaixa(qint64 valor, const QString& formato);
