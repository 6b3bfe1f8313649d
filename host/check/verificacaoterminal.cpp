/*
 * Checks whether a terminal can work and gives each finding a state, a subject and a text that,
 * for a failure, says what to do. verificaTerminal runs the stages in order and gathers their
 * lines in one vector: settings, database, ERP objects, parametrization with its ports, scale and
 * readers, printer ports, spooler queues and folders. The parametrization decides which devices
 * are tried and whether a spooler without queues is a failure or a warning. The database, spooler
 * and folder stages run inside protegido, which turns an exception into a failure line so that the
 * later stages still run.
 */
#include "check/verificacaoterminal.h"

#include "trilha/trilhaauditoria.h"

#include "db/error.h"
#include "db/query.h"
#include "devices/balanca.h"
#include "devices/carregaparametrizacao.h"
#include "devices/configuracaodispositivos.h"
#include "devices/formatosindicador.h"
#include "devices/mapeamentoportas.h"
#include "devices/parametrosporta.h"
#include "devices/pastaprivada.h"
#include "devices/portas.h"
#include "devices/portaserial.h"
#include "labels/impressora.h"
#include "session/installation_settings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTcpSocket>
#include <QTemporaryFile>

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

namespace verificacao {

namespace {

Resultado ok(const QString& assunto, const QString& texto) {
    return {Situacao::ok, assunto, texto};
}
// For findings the terminal can work with: the line is printed as WARN, but algumaFalha does not
// count it.
Resultado aviso(const QString& assunto, const QString& texto) {
    return {Situacao::aviso, assunto, texto};
}
Resultado falha(const QString& assunto, const QString& texto) {
    return {Situacao::falha, assunto, texto};
}

// The installation settings a station may set (session/installation_settings.h and the owners it
// names), with their environment variables.
struct Chave {
    // The key as QSettings spells it, group and name: "sounds/ok" is the entry ok under [sounds].
    const char* arquivo;
    const char* ambiente;
    // When true, a value that is set is reported as "(set)". A new password entry must have it, or
    // the report would print the password.
    bool segredo;
};
// The report lists the settings in this order, one line per entry, set or not.
const Chave kChaves[] = {
    {"database/driver", "PESAGEM_DB_DRIVER", false},
    {"database/server", "PESAGEM_DB_SERVER", false},
    {"database/user", "PESAGEM_DB_USER", false},
    {"database/password", "PESAGEM_DB_PASSWORD", true},
    {"database/role_password", "PESAGEM_DB_ROLE_PASSWORD", true},
    {"database/sqlite_extension", "PESAGEM_SQLITE_EXTENSION", false},
    {"devices/port_map", "PESAGEM_PORT_MAP", false},
    {"devices/config_dir", "PESAGEM_CONFIG_DIR", false},
    {"devices/scale_no_reading_ms", "PESAGEM_SCALE_NO_READING_MS", false},
    {"devices/probe_window_ms", "PESAGEM_PROBE_WINDOW_MS", false},
    {"devices/scale_count_with_marker", "PESAGEM_SCALE_COUNT_WITH_MARKER", false},
    {"printers/port_map", "PESAGEM_PRINTER_PORT_MAP", false},
    {"sounds/erro", "PESAGEM_SOUND_ERRO", false},
    {"sounds/ok", "PESAGEM_SOUND_OK", false},
};

// Presence of one ERP object, per backend. Names are bound; a schema pasted into SQLite's catalogue
// query comes from objetosErp(), never from outside.
const QString kEsquemaPostgres = QStringLiteral("select count(*) from pg_namespace where nspname = :nome");
// Overloads share a name, so the count can be above one; contaUm accepts anything above zero.
const QString kRotinaPostgres =
    QStringLiteral("select count(*) from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                   "where n.nspname = :esquema and p.proname = :nome");
// The kind is part of the match, so a view or an index with the expected name does not pass for a
// table or a sequence.
const QString kRelacaoPostgres =
    QStringLiteral("select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                   "where n.nspname = :esquema and c.relname = :nome and c.relkind = :tipo");
const QString kEsquemaSqlite = QStringLiteral("select count(*) from pragma_database_list where name = :nome");
// Lists the functions known to this connection, so the routines that an extension supplies are
// found only if it was loaded on the same connection.
const QString kRotinaSqlite = QStringLiteral("select count(*) from pragma_function_list where name = :nome");
// The embedded plant keeps its sequences as rows (the ERP extension's zelta__nextval).
const QString kSequenciaSqlite = QStringLiteral("select count(*) from zelta.sequencia where nome = :nome");
// The schema is put in with arg() because SQL cannot bind an identifier. Each attached database
// has its own sqlite_master.
const QString kTabelaSqlite =
    QStringLiteral("select count(*) from %1.sqlite_master where type = 'table' and name = :nome");

// Runs a count query whose parameters are already bound. No row at all is taken as zero.
bool contaUm(db::Query& q) {
    q.open();
    return q.rowCount() > 0 && q.result().at(0, 0).toDouble() > 0;
}

// Looks one object up in the backend's catalogue. Names are compared in lower case, as both
// backends store them here, except that a routine's name goes through the dialect, which turns the
// three-part ERP name into the backend's own.
bool existe(db::Connection& conexao, const ObjetoErp& objeto) {
    const QString nome = QString::fromLatin1(objeto.nome).toLower();
    const bool postgres = conexao.backend() == db::Backend::PostgreSQL;
    // Splits at the first dot: "zelta_pcp.sq_numero_caixa" gives "zelta_pcp" and
    // "sq_numero_caixa". The names passed in must hold a dot.
    const auto partes = [](const QString& qualificado) {
        const qsizetype ponto = qualificado.indexOf(QLatin1Char('.'));
        return std::pair{qualificado.left(ponto), qualificado.mid(ponto + 1)};
    };
    switch (objeto.tipo) {
    case ObjetoErp::esquema: {
        db::Query q(conexao, postgres ? kEsquemaPostgres : kEsquemaSqlite);
        q.bind(u"nome", nome);
        return contaUm(q);
    }
    case ObjetoErp::rotina: {
        const QString rotina = conexao.dialect().routineName(QString::fromLatin1(objeto.nome));
        // For ZELTA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA the schema is zelta_pec and the function
        // pkg_lote_abate__nome_pecuarista: package and routine are joined, so a single dot is left
        // to split at.
        if (postgres) {
            const auto [esquema, proprio] = partes(rotina);
            db::Query q(conexao, kRotinaPostgres);
            q.bind(u"esquema", esquema).bind(u"nome", proprio);
            return contaUm(q);
        }
        // SQLite functions belong to no schema, so the dialect's name is compared whole.
        db::Query q(conexao, kRotinaSqlite);
        q.bind(u"nome", rotina);
        return contaUm(q);
    }
    case ObjetoErp::sequencia:
    case ObjetoErp::tabela: {
        const auto [esquema, proprio] = partes(nome);
        if (postgres) {
            db::Query q(conexao, kRelacaoPostgres);
            q.bind(u"esquema", esquema)
                .bind(u"nome", proprio)
                .bind(u"tipo",
                      objeto.tipo == ObjetoErp::sequencia ? QStringLiteral("S") : QStringLiteral("r"));
            return contaUm(q);
        }
        // The sequence rows carry the qualified name, so nome is bound unsplit, unlike the table
        // lookup below.
        if (objeto.tipo == ObjetoErp::sequencia) {
            db::Query q(conexao, kSequenciaSqlite);
            q.bind(u"nome", nome);
            return contaUm(q);
        }
        db::Query q(conexao, kTabelaSqlite.arg(esquema));
        q.bind(u"nome", proprio);
        return contaUm(q);
    }
    }
    // Reached only with a value outside the enumeration, which then counts as absent.
    return false;
}

QString textoTipo(ObjetoErp::Tipo tipo) {
    switch (tipo) {
    case ObjetoErp::esquema:
        return QStringLiteral("schema");
    case ObjetoErp::rotina:
        return QStringLiteral("routine");
    case ObjetoErp::sequencia:
        return QStringLiteral("sequence");
    case ObjetoErp::tabela:
        return QStringLiteral("table");
    }
    return {};
}

// Printable form of what a device sent (control characters as <xx>).
QString visivel(const QByteArray& dados) {
    QString texto;
    // At most 64 bytes are shown, to keep the line short. The bytes 02 45 0d come out as
    // "<02>E<0d>"; bytes from 80 up are shown as Latin-1 characters.
    for (const char c : dados.left(64)) {
        const auto u = static_cast<unsigned char>(c);
        texto += (u < 0x20 || u == 0x7f) ? QStringLiteral("<%1>").arg(u, 2, 16, QLatin1Char('0'))
                                         : QString(QLatin1Char(c));
    }
    return texto;
}

// The weight of the last whole frame in what the scale sent (frames before it read first), read by the parser
// as the station configures it from the parametrization; empty when no frame could be read.
QString pesoLido(const TParametrizacaoPeriferico& p, const QByteArray& recebido) {
    // A new parser for each call, so nothing from an earlier reading counts towards this weight or
    // its stability.
    TBalanca balanca;
    devices::configuraBalanca(balanca, p);
    const char inicio = static_cast<char>(p.CaracterInicio);
    const char fim = static_cast<char>(p.CaracterFim);
    // Without an end character the bytes cannot be divided, so all that was received is treated as
    // one frame.
    QList<QByteArray> quadros = fim ? recebido.split(fim) : QList<QByteArray>{recebido};
    // With 0d as the end, "<02>E0113500<0d><02>E01" splits in two and the second part is dropped.
    // Parsed as it is, a cut frame could give a wrong weight.
    if (fim && !recebido.endsWith(fim))
        quadros.removeLast(); // cut by the end of the window
    // Every whole frame in order, as the station reads them (stability may take several).
    QString lido;
    for (QByteArray quadro : quadros) {
        // Listening may begin in the middle of a frame. A remainder such as "3500" has no start
        // character and is skipped; text before the last start character is cut off.
        if (inicio) {
            const qsizetype comeco = quadro.lastIndexOf(inicio);
            if (comeco < 0)
                continue;
            quadro = quadro.mid(comeco); // the parser's positions count the start character
        }
        // Latin-1 maps each byte to one character, so the positions set in the parametrization
        // still point at the right bytes.
        balanca.processarString(QString::fromLatin1(quadro));
        // A later readable frame overwrites the earlier text, so the last one wins. A weight of
        // 113.5 is written "113.500 kg, stable".
        if (balanca.PesoLido())
            lido = QStringLiteral("%1 kg, %2")
                       .arg(balanca.Peso(), 0, 'f', 3)
                       .arg(balanca.PesoEstavel() ? QStringLiteral("stable") : QStringLiteral("unstable"));
    }
    return lido;
}

// Words both outcomes; the caller picks the state by testing pesoLido itself. Weight and raw bytes
// go into one arg() call, so a "%1" sent by the device is not mistaken for a place marker.
QString resposta(const TParametrizacaoPeriferico& p, const QByteArray& recebido) {
    const QString peso = pesoLido(p, recebido);
    return peso.isEmpty()
               ? QStringLiteral("answers, but no weight could be read from %1: check the scale model's "
                                "string settings in the parametrization")
                     .arg(visivel(recebido))
               : QStringLiteral("answers: %1 (%2)").arg(peso, visivel(recebido));
}

// Takes the name used in the parametrization, such as COM5, and tests the device it maps to. It
// tells an absent device from one the user may not read, since the remedies differ. Nothing is
// read from the port here.
Resultado verificaPortaLegivel(const QString& nome, const QString& papel) {
    const QString assunto = QStringLiteral("port %1 (%2)").arg(nome, papel);
    const QString caminho = devices::caminhoDispositivo(nome);
    if (!QFileInfo::exists(caminho))
        return falha(assunto, QStringLiteral("%1 does not exist: plug the device in, or map %2 to its device "
                                             "(devices/port_map)")
                                  .arg(caminho, nome));
    // O_NONBLOCK keeps the open from waiting for a carrier signal on a serial line, and O_NOCTTY
    // keeps the device from becoming the process's controlling terminal.
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return falha(assunto, QStringLiteral("%1 cannot be read (%2): give the station's user access to it "
                                             "(group dialout)")
                                  .arg(caminho, QString::fromLocal8Bit(std::strerror(errno))));
    ::close(fd);
    return ok(assunto, QStringLiteral("%1 present and readable").arg(caminho));
}

// Tries the network scale with the address from the parametrization. Connecting and reading each
// get the full window, so with 5000 ms a silent scale can take close to ten seconds.
Resultado verificaBalancaRede(const TParametrizacaoPeriferico& p) {
    const QString assunto = QStringLiteral("scale %1:%2").arg(p.balancaIP).arg(p.balancaIpPorta);
    const int janela = devices::janelaSondagemMs();
    QTcpSocket socket;
    socket.connectToHost(p.balancaIP, static_cast<quint16>(p.balancaIpPorta));
    if (!socket.waitForConnected(janela))
        return falha(assunto,
                     QStringLiteral("no connection within %1 ms (%2): check that the scale is on and "
                                    "its address in the item of the parametrization")
                         .arg(janela)
                         .arg(socket.errorString()));
    QByteArray recebido;
    const QDeadlineTimer prazo(janela);
    // Stops early once 64 bytes are in, which for the ten-byte frame "<02>E0113500<0d>" means six
    // whole frames. The timeout is held at 1 ms or more, in case the deadline passes between the
    // test and the wait.
    while (!prazo.hasExpired() && recebido.size() < 64)
        if (socket.waitForReadyRead(static_cast<int>(qMax<qint64>(1, prazo.remainingTime()))))
            recebido += socket.readAll();
    // Silence is told apart from bytes that cannot be parsed: the first points to the scale's
    // output settings, the second to the string settings in the parametrization.
    if (recebido.isEmpty())
        return falha(assunto, QStringLiteral("connected, but no weight within %1 ms: check the scale's "
                                             "output settings (continuous sending)")
                                  .arg(janela));
    return pesoLido(p, recebido).isEmpty() ? falha(assunto, resposta(p, recebido))
                                           : ok(assunto, resposta(p, recebido));
}

// The serial counterpart of verificaBalancaRede, with the same two failure texts after the read.
// The line settings must be applied before TestaPortaSerial, or the bytes would arrive garbled.
Resultado verificaBalancaSerial(const TParametrizacaoPeriferico& p, const QString& nome) {
    const QString assunto = QStringLiteral("scale %1").arg(nome);
    devices::PortaSerial porta(devices::PortaSerial::Papel::Balanca);
    devices::aplicaParametrosBalanca(porta, p); // the line settings the station opens it with
    const QString recebido = TestaPortaSerial(porta, nome);
    // Closed before the answer is judged, so the check does not hold the port longer than the
    // reading takes.
    porta.fechar();
    if (recebido.isEmpty())
        return falha(assunto, QStringLiteral("no weight within %1 ms: check the cable, the scale's baud rate "
                                             "and that it sends continuously")
                                  .arg(devices::janelaSondagemMs()));
    // Back to bytes, because pesoLido splits frames by byte value.
    const QByteArray dados = recebido.toLatin1();
    return pesoLido(p, dados).isEmpty() ? falha(assunto, resposta(p, dados))
                                        : ok(assunto, resposta(p, dados));
}

// Goes further than verificaPortaLegivel, which only shows that the device can be read: this also
// finds a port held by another program. verificaTerminal calls it for reader ports that passed the
// first test.
Resultado verificaLeitor(const QString& nome) {
    const QString assunto = QStringLiteral("reader %1").arg(nome);
    if (!PortaSerialDisponivel(nome))
        return falha(assunto, QStringLiteral("cannot be opened (%1 missing, or in use by another program): "
                                             "close the other program or fix devices/port_map")
                                  .arg(devices::caminhoDispositivo(nome)));
    return ok(assunto, QStringLiteral("opens (%1)").arg(devices::caminhoDispositivo(nome)));
}

// True for the printer names that print through a CUPS queue and not through a device or file.
// GENERIC matches in any case, TSPRN only in capitals.
bool portaDoSpooler(const QString& porta) {
    return porta.compare(QLatin1String("GENERIC"), Qt::CaseInsensitive) == 0 ||
           porta == QLatin1String("TSPRN");
}

// A label printer's port can map to a device or to a plain file. A device has to exist already,
// while a file may be made at the first print, so the two are judged by different rules. Nothing
// is written.
Resultado verificaPortaImpressora(const QString& porta) {
    const QString assunto = QStringLiteral("label printer %1").arg(porta);
    const QString caminho = caminhoPortaImpressora(porta);
    const QFileInfo info(caminho);
    if (caminho.startsWith(QLatin1String("/dev/"))) {
        if (!info.exists())
            return falha(assunto, QStringLiteral("%1 does not exist: plug the printer in, or map %2 "
                                                 "(printers/port_map)")
                                      .arg(caminho, porta));
        if (!info.isWritable())
            return falha(assunto, QStringLiteral("%1 cannot be written: give the station's user access to it "
                                                 "(group lp)")
                                      .arg(caminho));
        return ok(assunto, QStringLiteral("%1 present and writable").arg(caminho));
    }
    // An existing file must itself be writable; otherwise its folder must exist and be writable.
    // For /srv/out/label.txt not yet made, /srv/out is tested.
    const QFileInfo pasta(info.absolutePath());
    if (info.exists() ? !info.isWritable() : !(pasta.isDir() && pasta.isWritable()))
        return falha(assunto, QStringLiteral("%1 cannot be written: fix printers/port_map").arg(caminho));
    return ok(assunto, QStringLiteral("file %1 writable").arg(caminho));
}

// A blank setting counts as unset and gives the folder TAVORIN under the system's temporary path,
// such as /tmp/TAVORIN. cleanPath removes doubled and trailing slashes.
QString pastaConfigurada() {
    QString pasta = InstallationSettings::value(QStringLiteral("devices/config_dir"), "PESAGEM_CONFIG_DIR");
    if (pasta.trimmed().isEmpty())
        pasta = QDir::tempPath() + QStringLiteral("/TAVORIN");
    return QDir::cleanPath(pasta);
}

// Runs one stage at once and turns an exception into a failure line under the given subject. Lines
// the stage had already pushed stay in the report. The db::Error handler stands first so that
// database messages get their prefix.
template <class F> void protegido(std::vector<Resultado>& saida, const QString& assunto, F&& verificacao) {
    try {
        verificacao();
    } catch (const db::Error& e) {
        saida.push_back(falha(assunto, QStringLiteral("database error: %1").arg(e.message())));
    } catch (const std::exception& e) {
        saida.push_back(falha(assunto, QString::fromLocal8Bit(e.what())));
    }
}

} // namespace

// The list is built on first use and kept for the life of the program, so the reference stays
// valid. Routines carry the ERP's dotted name for the dialect to translate; tables and sequences
// need the form schema.name, because existe splits them at the dot. The last field tells the
// reader of a failure line what depends on the object.
const std::vector<ObjetoErp>& objetosErp() {
    static const std::vector<ObjetoErp> objetos = {
        {ObjetoErp::esquema, "zelta", "session/"},
        {ObjetoErp::esquema, "zelta_pec", "weighing/"},
        {ObjetoErp::esquema, "zelta_pcp", "devices/, labels/"},
        {ObjetoErp::esquema, "zelta_fis", "dialogs/erro/"},
        {ObjetoErp::esquema, "zelta_ven", "labels/"},
        {ObjetoErp::tabela, "zelta.zelta_session", "session/tdatamodule_library.cpp"},
        {ObjetoErp::rotina, "ZELTA.PKG_ZELTA.SET_EMPRESA", "session/database.cpp"},
        {ObjetoErp::rotina, "ZELTA.PKG_ZELTA.GET_EMPRESA", "session/u_zelta.cpp"},
        {ObjetoErp::rotina, "ZELTA.PERMISSAO_EMPRESA", "session/u_zelta.cpp"},
        {ObjetoErp::rotina, "ZELTA.SET_NLS_PARAMETERS", "session/database.cpp"},
        {ObjetoErp::rotina, "ZELTA.PKG_ERRO.MENSAGEM_ERRO", "dialogs/erro/traducaoerro.cpp"},
        {ObjetoErp::rotina, "ZELTA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", "dialogs/erro/"},
        {ObjetoErp::rotina, "ZELTA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", "dialogs/erro/"},
        {ObjetoErp::rotina, "ZELTA_PCP.PKG_PARAMETRO_BALANCA_ITEM.SETAR_PORTA_SERIAL_BALANCA",
         "devices/carregaparametrizacao.cpp"},
        {ObjetoErp::rotina, "ZELTA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_TABELA_PCP", "labels/"},
        {ObjetoErp::rotina, "ZELTA_PCP.PKG_CONTA_CORRENTE_LOTE.INCLUIR", "labels/registroscaixa.cpp"},
        {ObjetoErp::rotina, "ZELTA_PCP.PKG_LOTE_ENTRADA.SET_CANCELANDO_IMPRESSAO",
         "labels/registroscaixa.cpp"},
        {ObjetoErp::rotina, "ZELTA_PCP.PKG_LOTE_ENTRADA.SET_MOTIVO_NAO_IMPRESSAO",
         "labels/registroscaixa.cpp"},
        {ObjetoErp::rotina, "ZELTA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA", "labels/"},
        {ObjetoErp::rotina, "ZELTA_VEN.PKG_LAYOUT_EXP.SETAR_DATA_UTILIZACAO", "session/u_zelta.cpp"},
        {ObjetoErp::sequencia, "zelta_pec.sq_carcaca_pesagem_conferencia", "weighing/station/"},
        {ObjetoErp::sequencia, "zelta_pcp.sq_numero_caixa", "labels/"},
        {ObjetoErp::sequencia, "zelta_pcp.sq_lote_entrada", "labels/registroscaixa.cpp"},
        {ObjetoErp::sequencia, "zelta_pcp.sq_lote_entrada_lote_abate", "labels/registroscaixa.cpp"},
        {ObjetoErp::sequencia, "zelta_pcp.sq_producao_automatica", "labels/registroscaixa.cpp"},
    };
    return objetos;
}

// Reports the settings file's own condition first, then where each known setting gets its value.
// The values themselves are not judged: every setting line is an ok, and a bad path or port shows
// up in the later checks.
std::vector<Resultado> verificaConfiguracao() {
    std::vector<Resultado> saida;
    const QString caminho = InstallationSettings::settingsFilePath();
    const QFileInfo info(caminho);
    const QString assunto = QStringLiteral("settings file");
    // A file that does not exist is only a warning, because the environment and the defaults can
    // supply everything. One that exists but cannot be read is a failure, since its values would
    // be silently ignored.
    if (!info.exists())
        saida.push_back(
            aviso(assunto, QStringLiteral("%1 does not exist: every value below is the environment's or "
                                          "the default; to keep them in a file copy "
                                          "/usr/share/pesagem/pesagem.ini.example there")
                               .arg(caminho)));
    else if (!info.isReadable())
        saida.push_back(falha(assunto, QStringLiteral("%1 cannot be read: give it to the station's user "
                                                      "(chown, chmod 600)")
                                           .arg(caminho)));
    else if ((info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)) != 0)
        saida.push_back(aviso(assunto, QStringLiteral("%1 read, but other users may read it too: chmod 600 "
                                                      "(it may hold passwords)")
                                           .arg(caminho)));
    else
        saida.push_back(ok(assunto, QStringLiteral("%1 read").arg(caminho)));

    // For a missing or unreadable file QSettings simply holds no keys, so the loop still works and
    // reports the environment's values or the defaults.
    const QSettings arquivo(caminho, QSettings::IniFormat);
    for (const Chave& chave : kChaves) {
        const QString nome = QString::fromLatin1(chave.arquivo);
        QString origem;
        QString valor;
        // A nonempty variable wins over the file. An empty one counts as unset and lets the file's
        // value through.
        if (!qEnvironmentVariable(chave.ambiente).isEmpty()) {
            origem = QStringLiteral("environment %1").arg(QString::fromLatin1(chave.ambiente));
            valor = qEnvironmentVariable(chave.ambiente);
        } else if (arquivo.contains(nome)) {
            origem = QStringLiteral("file");
            valor = arquivo.value(nome).toString();
        }
        // Masked before the text is built. An empty secret is not masked, so the report can tell
        // an empty password from one that is set.
        if (chave.segredo && !valor.isEmpty())
            valor = QStringLiteral("(set)");
        // No source means neither place has the key; a source without a value means the file holds
        // the key but leaves it blank.
        const QString texto = origem.isEmpty()  ? QStringLiteral("not set (the built-in default applies)")
                              : valor.isEmpty() ? QStringLiteral("empty (from %1)").arg(origem)
                                                : QStringLiteral("%1 (from %2)").arg(valor, origem);
        saida.push_back(ok(QStringLiteral("setting %1").arg(nome), texto));
    }
    return saida;
}

// One failure per absent object, so a partly installed plant shows exactly what is lacking. When
// nothing is absent a single line replaces them, with the count: 25 for the list above.
std::vector<Resultado> verificaObjetosErp(db::Connection& conexao) {
    std::vector<Resultado> saida;
    int presentes = 0;
    for (const ObjetoErp& objeto : objetosErp()) {
        if (existe(conexao, objeto))
            ++presentes;
        else
            saida.push_back(falha(
                QStringLiteral("ERP %1 %2").arg(textoTipo(objeto.tipo), QString::fromLatin1(objeto.nome)),
                QStringLiteral("missing (used by %1): install the ERP's objects of this version "
                               "in the plant's database")
                    .arg(QString::fromLatin1(objeto.usadoEm))));
    }
    if (saida.empty())
        saida.push_back(
            ok(QStringLiteral("ERP objects"),
               QStringLiteral("all %1 schemas, routines, sequences and the session rows' table present")
                   .arg(presentes)));
    return saida;
}

// Ownership is judged before the write test, so no test file is put into a folder that belongs to
// someone else.
Resultado verificaPastaConfiguracao() {
    const QString pasta = pastaConfigurada();
    const QString assunto = QStringLiteral("configuration folder");
    if (!devices::pastaPrivada(pasta))
        return falha(assunto,
                     QStringLiteral("%1 is not a private folder of this user (another user's folder, a "
                                    "symbolic link or a file): remove it, or set devices/config_dir to a "
                                    "folder of the station's user")
                         .arg(pasta));
    // Really creates a file, which also uncovers a full disk or a read-only mount that permission
    // bits do not show. The X's become a unique name, and the file is deleted when the function
    // returns.
    QTemporaryFile teste(QDir(pasta).filePath(QStringLiteral(".verificacao-XXXXXX")));
    if (!teste.open())
        return falha(assunto,
                     QStringLiteral("%1 cannot be written: free space, or give it back to the station's user")
                         .arg(pasta));
    return ok(assunto, QStringLiteral("%1 private and writable").arg(pasta));
}

// Applies the folder rule to the audit trail and puts the reason given by verificaPastaTrilha into
// the text. Privacy is looked at first, so a folder that is not private gets that remedy and not
// advice about free space.
Resultado verificaPastaDaTrilha() {
    const EstadoPastaTrilha estado = verificaPastaTrilha();
    const QString assunto = QStringLiteral("audit trail folder");
    if (!estado.privada)
        return falha(assunto,
                     QStringLiteral("%1 is not a private folder of this user (%2): remove it, or set "
                                    "audit/folder to a folder of the station's user")
                         .arg(estado.pasta, estado.problema));
    if (!estado.gravavel)
        return falha(
            assunto,
            QStringLiteral("%1 cannot be written (%2): free space, or give it back to the station's user")
                .arg(estado.pasta, estado.problema));
    return ok(assunto, QStringLiteral("%1 private and writable").arg(estado.pasta));
}

// necessario decides only how the lack of any queue to look at is reported. A queue that is named
// or found but is absent, stopped or refusing jobs is a failure either way.
std::vector<Resultado> verificaFilas(const Contexto& contexto, bool necessario) {
    std::vector<Resultado> saida;
    cups_dest_t* destinos = nullptr;
    // The array belongs to this function until cupsFreeDests. If the server cannot be reached the
    // count is 0, and the code below then finds no queue.
    const int quantos = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinos);
    QStringList filas = contexto.filas;
    // Adds the server's default queue and those with "generic" in their name to the ones the
    // caller named. The "spooler" line appears only if the combined list is still empty.
    if (contexto.filasPadrao) {
        for (int i = 0; i < quantos; ++i) {
            const QString nome = QString::fromUtf8(destinos[i].name);
            if (destinos[i].is_default || nome.contains(QLatin1String("generic"), Qt::CaseInsensitive))
                filas << nome;
        }
        if (filas.isEmpty()) {
            const QString texto =
                QStringLiteral("no default queue and no Generic queue on the CUPS server %1: the "
                               "GENERIC and TSPRN printer ports print nowhere; add one (lpadmin)")
                    .arg(QString::fromUtf8(cupsServer()));
            saida.push_back(necessario ? falha(QStringLiteral("spooler"), texto)
                                       : aviso(QStringLiteral("spooler"), texto));
        }
    }
    for (const QString& fila : filas) {
        const QString assunto = QStringLiteral("spooler queue %1").arg(fila);
        // The result points into destinos, so it must not be used after the array is freed.
        cups_dest_t* destino = cupsGetDest(fila.toUtf8().constData(), nullptr, quantos, destinos);
        if (!destino) {
            saida.push_back(
                falha(assunto, QStringLiteral("not on the CUPS server %1: add it (lpadmin) or fix the "
                                              "printer's name")
                                   .arg(QString::fromUtf8(cupsServer()))));
            continue;
        }
        // Either option may be absent, which gives null; the tests below then find no fault and
        // the queue passes.
        const char* estado = cupsGetOption("printer-state", destino->num_options, destino->options);
        const char* aceita =
            cupsGetOption("printer-is-accepting-jobs", destino->num_options, destino->options);
        // 5 is the IPP state for a stopped printer. It is tested before acceptance, so a queue
        // that is both stopped and refusing jobs shows only the first remedy.
        if (estado && QByteArray(estado) == "5")
            saida.push_back(falha(assunto, QStringLiteral("stopped: start it (cupsenable %1)").arg(fila)));
        else if (aceita && QByteArray(aceita) == "false")
            saida.push_back(falha(assunto, QStringLiteral("rejects jobs: cupsaccept %1").arg(fila)));
        else
            saida.push_back(ok(assunto, QStringLiteral("present and accepting jobs")));
    }
    // Must come after the last use of destino, and is reached on every normal path because the
    // loop only continues and does not return.
    cupsFreeDests(quantos, destinos);
    return saida;
}

std::vector<Resultado> verificaTerminal(const Contexto& contexto) {
    std::vector<Resultado> saida = verificaConfiguracao();

    // Declared outside the guarded block because two later stages use it. It stays null if opening
    // throws, and that is how those stages know to report themselves as not checked.
    std::unique_ptr<db::Connection> conexao;
    protegido(saida, QStringLiteral("database"), [&] {
        // The function must return a connection or throw: the result is used at once, with no test
        // for null.
        conexao = contexto.abreConexao();
        saida.push_back(
            ok(QStringLiteral("database"), conexao->backend() == db::Backend::PostgreSQL
                                               ? QStringLiteral("reached (PostgreSQL)")
                                               : QStringLiteral("reached (embedded SQLite plant)")));
    });
    if (conexao) {
        protegido(saida, QStringLiteral("ERP objects"), [&] {
            const auto objetos = verificaObjetosErp(*conexao);
            saida.insert(saida.end(), objetos.begin(), objetos.end());
        });
    } else {
        // A failure rather than silence, so a terminal whose objects could not be looked at is not
        // taken for one that passed.
        saida.push_back(
            falha(QStringLiteral("ERP objects"), QStringLiteral("not checked without the database")));
    }

    QStringList portasImpressora;
    // Stays true without a database, after an error and for a terminal without parametrization. In
    // doubt, a spooler without queues is therefore a failure and not a warning.
    bool usaSpooler = true; // unless the parametrization says its printers are ports
    if (conexao) {
        protegido(saida, QStringLiteral("peripheral parametrization"), [&] {
            const TParametrizacaoPeriferico p = CarregaParametrizacaoPeriferico(
                *conexao, contexto.empresa, contexto.estacao, contexto.itemBalanca);
            // The return leaves only this block. No device is tried, no printer port is collected,
            // and the spooler and folder checks still follow.
            if (!p.Parametrizado) {
                saida.push_back(
                    falha(QStringLiteral("peripheral parametrization"),
                          QStringLiteral("none for terminal %1 of company %2: register the terminal's "
                                         "scale parameters in the ERP, or set ClientName to the "
                                         "terminal's name")
                              .arg(contexto.estacao)
                              .arg(contexto.empresa)));
                return;
            }
            // "I" in either case means a network scale; any other value is handled as serial.
            const bool rede = p.balancaComunicacao.compare(QLatin1String("I"), Qt::CaseInsensitive) == 0;
            saida.push_back(ok(QStringLiteral("peripheral parametrization"),
                               QStringLiteral("terminal %1: scale %2 (%3), item %4")
                                   .arg(contexto.estacao, p.Balanca,
                                        rede ? QStringLiteral("network") : QStringLiteral("serial"),
                                        p.id_parametro_balanca_item.toString())));
            // Serial ports present and readable, then the scale's answer and the reader's port.
            struct Porta {
                QString nome;
                // Both the word shown in the subject and the key that the loop below uses to tell
                // the scale from the readers.
                QString papel;
            };
            std::vector<Porta> portas;
            // A network scale needs no serial port, so a port name left in its item is ignored.
            if (!rede && !p.PortaComunicacao.isEmpty())
                portas.push_back({p.PortaComunicacao, QStringLiteral("scale")});
            if (!p.PortaComunicacaoLeitor.isEmpty())
                portas.push_back({p.PortaComunicacaoLeitor, QStringLiteral("reader")});
            // The second reader counts only when it is switched on; a port name left behind for an
            // inactive one raises no failure.
            if (p.AtivaLeitor2 != 0 && !p.PortaComunicacaoLeitor2.isEmpty())
                portas.push_back({p.PortaComunicacaoLeitor2, QStringLiteral("reader 2")});
            bool balancaPresente = rede;
            QStringList leitoresPresentes;
            for (const Porta& porta : portas) {
                // Only a port that passes goes on to the next test. An unplugged device thus gives
                // one failure, without a second line about a scale or reader that does not answer.
                Resultado r = verificaPortaLegivel(porta.nome, porta.papel);
                if (r.situacao == Situacao::ok) {
                    if (porta.papel == QLatin1String("scale"))
                        balancaPresente = true;
                    else
                        leitoresPresentes << porta.nome;
                }
                saida.push_back(std::move(r));
            }
            // Exactly one scale outcome follows. If the serial port has already failed above, no
            // branch applies and that line stands for the scale.
            if (rede)
                saida.push_back(verificaBalancaRede(p));
            else if (p.PortaComunicacao.isEmpty())
                saida.push_back(
                    falha(QStringLiteral("scale"), QStringLiteral("no serial port in the parametrization: "
                                                                  "set the item's port in the ERP")));
            else if (balancaPresente)
                saida.push_back(verificaBalancaSerial(p, p.PortaComunicacao));
            // A terminal may work without a reader, so this is an ok and not a warning.
            if (p.PortaComunicacaoLeitor.isEmpty())
                saida.push_back(
                    ok(QStringLiteral("reader"), QStringLiteral("none parametrized: labels are typed")));
            for (const QString& leitor : leitoresPresentes)
                saida.push_back(verificaLeitor(leitor));
            // Blank names mean no printer. Names are trimmed here, so the exact comparison with
            // TSPRN is not upset by spaces.
            for (const QString& impressora : {p.portaImpressora1, p.portaImpressora2})
                if (!impressora.trimmed().isEmpty())
                    portasImpressora << impressora.trimmed();
            // One printer is enough to need the spooler: a device port together with "generic"
            // gives true, and so does the parametrization's own flag with no port named.
            usaSpooler = p.UsaSpoolImpressaoEtiqueta ||
                         std::any_of(portasImpressora.cbegin(), portasImpressora.cend(), portaDoSpooler);
        });
    } else {
        saida.push_back(falha(QStringLiteral("peripheral parametrization"),
                              QStringLiteral("not checked without the database")));
    }

    // Spooler names are passed over because they map to no device; the queue check below covers
    // them.
    for (const QString& porta : portasImpressora)
        if (!portaDoSpooler(porta))
            saida.push_back(verificaPortaImpressora(porta));
    // Runs even when the database failed, because the queues to look for come from the context and
    // the CUPS server.
    protegido(saida, QStringLiteral("spooler"), [&] {
        const auto filas = verificaFilas(contexto, usaSpooler);
        saida.insert(saida.end(), filas.begin(), filas.end());
    });

    // Folders the station writes to: the configuration folder and the audit trail's (private and
    // writable, the same rule).
    protegido(saida, QStringLiteral("configuration folder"),
              [&] { saida.push_back(verificaPastaConfiguracao()); });
    protegido(saida, QStringLiteral("audit trail folder"), [&] { saida.push_back(verificaPastaDaTrilha()); });
    return saida;
}

// Each mark is five characters wide, so the subjects line up: "OK   reader COM5: ..." under "FAIL
// database: ...". The tests match this exact spacing.
QString linha(const Resultado& resultado) {
    const char* marca = resultado.situacao == Situacao::ok      ? "OK   "
                        : resultado.situacao == Situacao::aviso ? "WARN "
                                                                : "FAIL ";
    return QString::fromLatin1(marca) + resultado.assunto + QStringLiteral(": ") + resultado.texto;
}

// Warnings do not count, and an empty list gives false.
bool algumaFalha(const std::vector<Resultado>& resultados) {
    for (const Resultado& r : resultados)
        if (r.situacao == Situacao::falha)
            return true;
    return false;
}

} // namespace verificacao
