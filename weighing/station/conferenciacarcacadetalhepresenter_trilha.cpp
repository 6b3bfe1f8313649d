// The station's events in the audit trail: what each one holds.
#include "core/arredondamento.h"
#include "session/database.h"
#include "station/calculopeso.h"
#include "station/conferenciacarcacadetalhepresenter.h"
#include "station/registroestacao.h"
#include "trilha/trilhaauditoria.h"

#include <QJsonValue>

// Builds the JSON fields of the station's audit events and hands them to the trail. Each event
// method fills its own fields and passes them to registraEvento, which adds the terminal and the
// user before writing. Weights go through peso, values read from the database through valor and
// refusal texts through umaLinha. Without a trail nothing is recorded, and a failed write leaves a
// warning in the log while the caller carries on.
Q_LOGGING_CATEGORY(lcEstacao, "pesagem.station", QtWarningMsg)

namespace {

// Rounds to three decimals, the same rounding registraTaraManual compares with, so two tares it
// treats as different also differ in the event.
QJsonValue peso(double valor) {
    return arredondaMeioAfastadoComFolga(valor, 3);
}

// Null is tested first so that a missing value stays null in the event instead of turning into 0
// or an empty text. Integers are tested before the general number case so that ids do not pass
// through double.
QJsonValue valor(const db::Value& v) {
    if (v.isNull())
        return QJsonValue(QJsonValue::Null);
    if (v.type() == db::Type::Integer)
        return v.toInt();
    if (v.isNumber())
        return v.toDouble();
    return v.toString();
}

// The message's text on one line (the refusals break theirs for the message form).
QString umaLinha(const QString& texto) {
    return texto.simplified();
}

} // namespace

// The fields come by value because two are added here. An insert replaces an existing key, so an
// event must not use "terminal" or "usuario" for fields of its own.
void ConferenciaCarcacaDetalhePresenter::registraEvento(const QString& evento, QJsonObject campos) {
    if (!trilha_)
        return;
    campos.insert(QStringLiteral("terminal"), contexto_.nomeTerminal);
    campos.insert(QStringLiteral("usuario"), database_->param(QStringLiteral("USER NAME")));
    if (!trilha_->registra(evento, campos))
        qCWarning(lcEstacao).noquote()
            << QStringLiteral("Terminal %1: evento \"%2\" fora da trilha de auditoria")
                   .arg(contexto_.nomeTerminal, evento);
}

void ConferenciaCarcacaDetalhePresenter::registraTaraManual() {
    if (!taraAntesManual_)
        return;
    const double anterior = *taraAntesManual_;
    // Cleared before the comparison, so one manual entry gives at most one event even when the
    // tare ends up unchanged: 1.2 changed to 1.2001 rounds to the same 1.2 and records nothing.
    taraAntesManual_.reset();
    if (arredondaMeioAfastadoComFolga(anterior, 3) == arredondaMeioAfastadoComFolga(tara_, 3))
        return;
    registraEvento(QStringLiteral("tara_manual"),
                   {{QStringLiteral("tara_anterior"), peso(anterior)},
                    {QStringLiteral("tara"), peso(tara_)},
                    {QStringLiteral("etiqueta"), registro_.EtiquetaLida.isNull() ? QString() : etiqueta_}});
}

// Gross weight, tare and reading age come from the values held for the confirmation, not from the
// current tara_. A hot weight that is null is written as null, since 0 would look like a measured
// weight.
void ConferenciaCarcacaDetalhePresenter::registraConfirmacao(const TCarcacaPesagemConferencia& meia,
                                                             const QString& situacao) {
    registraEvento(
        QStringLiteral("confirmacao"),
        {{QStringLiteral("etiqueta"), meia.EtiquetaLida.toString()},
         {QStringLiteral("peso_bruto"), peso(pesoBrutoConfirmado_)},
         {QStringLiteral("tara"), peso(taraConfirmada_)},
         {QStringLiteral("peso_liquido"), peso(meia.peso.toDouble())},
         {QStringLiteral("peso_quente"),
          meia.pesoQuente.isNull() ? QJsonValue(QJsonValue::Null) : peso(meia.pesoQuente.toDouble())},
         {QStringLiteral("situacao"), situacao},
         {QStringLiteral("idade_leitura_ms"), idadeLeituraConfirmada_},
         {QStringLiteral("id_carcaca_pesagem_conferencia"), valor(meia.id_carcaca_pesagem_conferencia)},
         {QStringLiteral("id_registro_abate"), valor(meia.id_registro_abate)},
         {QStringLiteral("banda"), valor(meia.banda)},
         {QStringLiteral("data_conferencia"), contexto_.dataConferencia.toString(Qt::ISODate)}});
}

void ConferenciaCarcacaDetalhePresenter::registraRecusa(const QString& texto) {
    registraEvento(QStringLiteral("recusa"), {{QStringLiteral("etiqueta"), etiquetaIdentificada_},
                                              {QStringLiteral("motivo"), umaLinha(texto)}});
}

// Records the refusal before showing it. The label is etiqueta_ here, while registraRecusa uses
// etiquetaIdentificada_.
void ConferenciaCarcacaDetalhePresenter::mostraRecusa(const MensagemEstacao& mensagem) {
    registraEvento(QStringLiteral("recusa"), {{QStringLiteral("etiqueta"), etiqueta_},
                                              {QStringLiteral("motivo"), umaLinha(mensagem.texto)}});
    mostra(mensagem);
}
