#pragma once

#include "labels/avisosetiqueta.h"
#include "labels/etiqueta.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

class Database;

// Balance of one traceable received item: what was received and what has been produced from it.
struct TRastreioOrigem {
    double idOrdemRecebimento = 0; // id_recepcao_produto
    QDateTime dataRecebimento;
    double idRastreioOrigem = 0; // id_recepcao_item_rastreado
    double pesoRecepcionado = 0; // kg
    double pesoProduzido = 0;    // kg
    double saldoProduzir = 0;    // received minus produced, kg
    QString unidadeMedida;
};

// The balance of the traceable received item `idRastreioOrigem`; every field zero or empty when the
// item has no boxes (or does not exist). Database errors pass to the caller.
TRastreioOrigem BuscarRastreioOrigem(const QVariant& idRastreioOrigem, Database& database);

// Outcome of ValidarEtiqueta, in the terms of the label thread: whether the label passed, and the
// last message shown (text, font size, error sound).
struct ResultadoValidacao {
    bool validouEtq = true;
    QString mensagemSincronizada;
    int tamanhoFonteMsg = 0;
    bool disparaSomErro = false;
};

// Runs the label checks in their order on `etiqueta` (the thread's copy). A failing check shows its
// message through `mostraMensagem` (font size given, error sound) and clears `validouEtq`; later
// checks run only while the label is still valid, except the raw-material return balance, which runs
// also after an earlier failure. Side effect: an order item whose planned quantity (plus tolerance)
// is exceeded by this label is closed ('C'). Nothing else is written. `mostraMensagem` is called with
// no lock and no transaction held. The server time is read first; a failure to read it passes to
// the caller.
// Unassigned date-times of the record are the zero date (30/12/1899): an unassigned expiry date is
// refused.
ResultadoValidacao ValidarEtiqueta(const TEtiqueta& etiqueta, Database& database,
                                   const MostraMensagem& mostraMensagem);

// Remaining pieces of the production-order item `idItemTabelaPcp` for the product `codigoProduto`
// (the traceability check): the heads entered times the item's traceability factor, minus the pieces
// already boxed for the product, its group and its composition family, rounded to two decimals.
// Empty when the item or the product does not exist. Database errors pass to the caller.
std::optional<double> quantidadePecaRestante(const QString& codigoProduto, const QVariant& idItemTabelaPcp,
                                             Database& database);
