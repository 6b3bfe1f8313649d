#pragma once

#include "db/value.h"

// The carcass half being checked at the weighing station. Every field is null while no half is
// identified. pesoQuente, fatorCarcaca and tara_abate are working values of the weight calculation
// and are not stored.
struct TCarcacaPesagemConferencia {
    db::Value id_carcaca_pesagem_conferencia;
    db::Value id_carcaca_pesagem;
    db::Value id_registro_abate;
    db::Value banda;
    db::Value peso;
    db::Value data_conferencia;
    db::Value nome_terminal;
    db::Value EtiquetaLida;
    db::Value pesoQuente;
    db::Value fatorCarcaca;
    db::Value tara_abate;

    void limpa() { *this = TCarcacaPesagemConferencia{}; }
    friend bool operator==(const TCarcacaPesagemConferencia&, const TCarcacaPesagemConferencia&) = default;
};
