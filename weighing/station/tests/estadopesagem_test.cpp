// The weighing's transition table: what each event does in each state, and what it may not do.
#include "station/estadopesagem.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using E = EstadoPesagem;
using V = EventoPesagem;

struct Transicao {
    E estado;
    V evento;
    E interrompido; // the state an identification or a reversal started from
    std::optional<E> esperado;
};

void PrintTo(const Transicao& t, std::ostream* os) {
    *os << nomeEstadoPesagem(t.estado) << " + " << nomeEventoPesagem(t.evento) << " (de "
        << nomeEstadoPesagem(t.interrompido) << ")";
}

class TransicaoPesagem : public ::testing::TestWithParam<Transicao> {};

TEST_P(TransicaoPesagem, EstadoSeguinteOuRecusa) {
    const Transicao& t = GetParam();
    const std::optional<E> obtido = transicaoPesagem(t.estado, t.evento, t.interrompido);
    if (!t.esperado)
        EXPECT_FALSE(obtido.has_value()) << "allowed, to " << nomeEstadoPesagem(*obtido);
    else if (!obtido)
        ADD_FAILURE() << "refused, expected " << nomeEstadoPesagem(*t.esperado);
    else
        EXPECT_EQ(nomeEstadoPesagem(*obtido), std::string(nomeEstadoPesagem(*t.esperado)));
}

constexpr E kNada = E::AguardandoEtiqueta; // interrompido, where it does not matter

const Transicao kPermitidas[] = {
    // F1: opening arms without a half, closing disarms; a confirmable weight is no longer offered.
    {E::AguardandoEtiqueta, V::AbrePesagem, kNada, E::Armada},
    {E::PesoPronto, V::AbrePesagem, kNada, E::Armada},
    {E::AguardandoPeso, V::EncerraPesagem, kNada, E::AguardandoEtiqueta},
    {E::Armada, V::EncerraPesagem, kNada, E::AguardandoEtiqueta},
    // Identification: the half is weighed armed or not as the station was.
    {E::AguardandoEtiqueta, V::Identifica, kNada, E::Identificando},
    {E::PesoPronto, V::Identifica, kNada, E::Identificando},
    {E::Identificando, V::Identificada, E::AguardandoEtiqueta, E::AguardandoZero},
    {E::Identificando, V::Identificada, E::Armada, E::AguardandoPeso},
    {E::Identificando, V::Identificada, E::AguardandoZero, E::AguardandoZero},
    {E::Identificando, V::Identificada, E::PesoPronto, E::PesoPronto},
    {E::Identificando, V::NaoIdentificada, E::AguardandoZero, E::AguardandoEtiqueta},
    {E::Identificando, V::NaoIdentificada, E::PesoPronto, E::Armada},
    // The confirmation's own identification does not end the confirmation.
    {E::Confirmando, V::Identifica, kNada, E::Confirmando},
    {E::Confirmando, V::Identificada, kNada, E::Confirmando},
    {E::Confirmando, V::NaoIdentificada, kNada, E::Confirmando},
    // The interlock.
    {E::AguardandoZero, V::RetornoAoZero, kNada, E::AguardandoPeso},
    {E::AguardandoPeso, V::PesoConfirmavel, kNada, E::PesoPronto},
    {E::PesoPronto, V::PesoConfirmavel, kNada, E::PesoPronto},
    {E::PesoPronto, V::Desarma, kNada, E::AguardandoPeso},
    {E::AguardandoZero, V::Desarma, kNada, E::AguardandoZero},
    {E::PesoPronto, V::Confirma, kNada, E::Confirmando},
    {E::Confirmando, V::FimConfirmacao, kNada, E::AguardandoEtiqueta},
    // The reset: idle and disarmed, except inside a confirmation or a reversal (their end moves).
    {E::PesoPronto, V::Reinicia, kNada, E::AguardandoEtiqueta},
    {E::Armada, V::Reinicia, kNada, E::AguardandoEtiqueta},
    {E::Confirmando, V::Reinicia, kNada, E::Confirmando},
    {E::Estornando, V::Reinicia, kNada, E::Estornando},
    // The reversal: the station weighs again after it, armed as before.
    {E::AguardandoPeso, V::IniciaEstorno, kNada, E::Estornando},
    {E::Estornando, V::FimEstorno, E::AguardandoEtiqueta, E::AguardandoZero},
    {E::Estornando, V::FimEstorno, E::Armada, E::AguardandoPeso},
    {E::Estornando, V::FimEstorno, E::PesoPronto, E::PesoPronto},
    // Opening and closing the station.
    {E::Estornando, V::Abre, kNada, E::AguardandoEtiqueta},
    {E::PesoPronto, V::Fecha, kNada, E::AguardandoEtiqueta},
};
INSTANTIATE_TEST_SUITE_P(Permitidas, TransicaoPesagem, ::testing::ValuesIn(kPermitidas));

const Transicao kRecusadas[] = {
    // No confirmable weight without a half, while disarmed, or twice.
    {E::AguardandoEtiqueta, V::PesoConfirmavel, kNada, std::nullopt},
    {E::AguardandoZero, V::PesoConfirmavel, kNada, std::nullopt},
    {E::Estornando, V::PesoConfirmavel, kNada, std::nullopt},
    {E::AguardandoPeso, V::Confirma, kNada, std::nullopt},
    {E::Confirmando, V::Confirma, kNada, std::nullopt},
    {E::Estornando, V::Confirma, kNada, std::nullopt},
    {E::Armada, V::Confirma, kNada, std::nullopt},
    // Re-arming is for a disarmed half only.
    {E::AguardandoPeso, V::RetornoAoZero, kNada, std::nullopt},
    {E::AguardandoEtiqueta, V::RetornoAoZero, kNada, std::nullopt},
    {E::Confirmando, V::RetornoAoZero, kNada, std::nullopt},
    {E::AguardandoEtiqueta, V::Desarma, kNada, std::nullopt},
    {E::Confirmando, V::Desarma, kNada, std::nullopt},
    // Ends without their start.
    {E::PesoPronto, V::FimConfirmacao, kNada, std::nullopt},
    {E::AguardandoZero, V::Identificada, kNada, std::nullopt},
    {E::Armada, V::NaoIdentificada, kNada, std::nullopt},
    {E::AguardandoEtiqueta, V::FimEstorno, kNada, std::nullopt},
    // Nothing of the operator's runs inside a confirmation, an identification or a reversal.
    {E::Confirmando, V::AbrePesagem, kNada, std::nullopt},
    {E::Confirmando, V::EncerraPesagem, kNada, std::nullopt},
    {E::Confirmando, V::IniciaEstorno, kNada, std::nullopt},
    {E::Confirmando, V::Fecha, kNada, std::nullopt},
    {E::Identificando, V::Identifica, kNada, std::nullopt},
    {E::Identificando, V::IniciaEstorno, kNada, std::nullopt},
    {E::Estornando, V::Identifica, kNada, std::nullopt},
    {E::Estornando, V::IniciaEstorno, kNada, std::nullopt},
    {E::Estornando, V::AbrePesagem, kNada, std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Recusadas, TransicaoPesagem, ::testing::ValuesIn(kRecusadas));

TEST(EstadoPesagem, MeiaEArmacaoDeCadaEstado) {
    struct Caso {
        E estado;
        bool comMeia;
        bool armada;
    };
    const Caso casos[] = {
        {E::AguardandoEtiqueta, false, false}, {E::Armada, false, true},
        {E::Identificando, false, false},      {E::AguardandoZero, true, false},
        {E::AguardandoPeso, true, true},       {E::PesoPronto, true, true},
        {E::Confirmando, false, false},        {E::Estornando, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(nomeEstadoPesagem(c.estado));
        EXPECT_EQ(comMeia(c.estado), c.comMeia);
        EXPECT_EQ(armada(c.estado), c.armada);
    }
}

} // namespace
