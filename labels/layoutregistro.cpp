/*
 * Turns the field rows of a label layout into a SELECT wrapped round the layout's own query, runs
 * it and shapes the rows into printer text. AbrirLayoutRegistro drives the first half: it checks
 * the SQL, runs it to learn column names and types, reads the fields, builds the wrapper and runs
 * that. The rows then go to LinhasArquivoRegistro or TextoArquivoRegistro for separate lines, or
 * to TextoDiretoRegistro for one unbroken text. These need the ConsultaRegistro that produced the
 * rows, because its columns are matched to the result's by position.
 */
#include "labels/layoutregistro.h"

#include "labels/parametrosetiqueta.h"

#include "db/dialect.h"
#include "db/query.h"
#include "db/sql_scanner.h"
#include "session/database.h"
#include "session/u_zelta.h"

#include <QRegularExpression>

namespace {

// The order by register and then field is essential: a line ends wherever the group changes
// between neighbouring columns, so fields of two registers mixed together would break up their
// lines.
constexpr char kCamposLayout[] = "SELECT r.ordem AS ORDEM_REGISTRO, r.fixo AS FIXO,\n"
                                 "       l.id_layout_exp_campo AS ID_LAYOUT_EXP_CAMPO,\n"
                                 "       l.id_layout_exp_registro AS ID_LAYOUT_EXP_REGISTRO,\n"
                                 "       l.ordem AS ORDEM, l.tipo AS TIPO, l.formato AS FORMATO,\n"
                                 "       l.tamanho AS TAMANHO, l.conteudo AS CONTEUDO, l.nome AS NOME,\n"
                                 "       l.elimina_espaco_vazio AS ELIMINA_ESPACO_VAZIO\n"
                                 "  FROM zelta_ven.layout_exp_campo l\n"
                                 "  JOIN zelta_ven.layout_exp_registro r\n"
                                 "    ON r.id_layout_exp_registro = l.id_layout_exp_registro\n"
                                 " WHERE r.id_layout_exp = :id_layout_exp\n"
                                 " ORDER BY r.ordem, l.ordem";

// The number format's numeric characters: comma as decimal separator, point as group separator.
constexpr char kNls[] = "'NLS_NUMERIC_CHARACTERS='',.'''";

// Decides how MontarColunaLayout formats a field. Constante is the field's own conteudo; the
// others follow the type of the query column it names.
enum class Natureza { Constante, Numero, DataHora, Texto };

// Removes leading and trailing blanks and control characters.
QString aparar(const QString& texto) {
    // Works by character code, so space, tab, CR and LF all go while a non-breaking space stays.
    // In a text of nothing but blanks, inicio reaches fim and the result is empty.
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto[inicio].unicode() <= 0x20)
        ++inicio;
    while (fim > inicio && texto[fim - 1].unicode() <= 0x20)
        --fim;
    return texto.mid(inicio, fim - inicio);
}

// Group of result column `c`: the alias of its expression; without expressions ("SELECT NULL LINHA"),
// the column's own name.
QString grupoColuna(const db::ResultSet& resultado, const ConsultaRegistro& consulta, int c) {
    if (static_cast<size_t>(c) < consulta.colunas.size())
        return consulta.colunas[static_cast<size_t>(c)].alias;
    return nomeColunaLayout(resultado.columns()[static_cast<size_t>(c)].name);
}

// Tells whether column c carries hexadecimal text to decode. Without a column description it looks
// for UNICODE in the name, the suffix MontarColunaLayout gives such aliases.
bool colunaUnicode(const db::ResultSet& resultado, const ConsultaRegistro& consulta, int c) {
    if (static_cast<size_t>(c) < consulta.colunas.size())
        return consulta.colunas[static_cast<size_t>(c)].unicode;
    return resultado.columns()[static_cast<size_t>(c)].name.contains(QLatin1String("UNICODE"),
                                                                     Qt::CaseInsensitive);
}

} // namespace

std::vector<CampoLayout> LerCamposLayout(Database& database, double idLayout) {
    db::Query q(database.connection(), QString::fromLatin1(kCamposLayout));
    q.bind(u"id_layout_exp", db::Value::fromNumber(idLayout));
    q.open();
    std::vector<CampoLayout> campos;
    const db::ResultSet& r = q.result();
    for (int i = 0; i < r.rowCount(); ++i) {
        CampoLayout c;
        c.ordemRegistro = static_cast<int>(r.at(i, u"ORDEM_REGISTRO").toInt());
        c.fixo = static_cast<int>(r.at(i, u"FIXO").toInt());
        c.idLayoutExpCampo = r.at(i, u"ID_LAYOUT_EXP_CAMPO").toInt();
        c.idLayoutExpRegistro = r.at(i, u"ID_LAYOUT_EXP_REGISTRO").toInt();
        c.ordem = static_cast<int>(r.at(i, u"ORDEM").toInt());
        c.tipo = r.at(i, u"TIPO").toString();
        c.formato = r.at(i, u"FORMATO").toString();
        c.tamanho = static_cast<int>(r.at(i, u"TAMANHO").toInt());
        c.conteudo = r.at(i, u"CONTEUDO").toString();
        c.nome = r.at(i, u"NOME").toString();
        c.eliminaEspacoVazio = static_cast<int>(r.at(i, u"ELIMINA_ESPACO_VAZIO").toInt());
        campos.push_back(std::move(c));
    }
    return campos;
}

// Lets layouts name columns in upper case whichever way the database reports them. An
// all-lower-case name, as PostgreSQL gives for unquoted identifiers, is raised: peso becomes PESO.
// One upper-case letter is enough to keep the name as it is, so Peso matches only Peso.
QString nomeColunaLayout(const QString& nomeBanco) {
    for (const QChar c : nomeBanco)
        if (c.isUpper())
            return nomeBanco;
    return nomeBanco.toUpper();
}

// Doubles each single quote, so D'OESTE becomes 'D''OESTE' and the text cannot end the literal
// early.
QString literalSql(const QString& texto) {
    QString s = texto;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// Doubles inner double quotes in the same way. Quoting also makes the database take the name with
// its exact letter case.
QString identificadorSql(const QString& nome) {
    QString s = nome;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Builds the select-list expression of one field. A variable field is looked up in the columns of
// the already opened query, whose type sets the formatting; then trimming takes precedence over
// padding to tamanho, and padding over the plain value. A field naming a column the query lacks
// throws ErroCampoLayout instead of being left out.
std::optional<ColunaLayout> MontarColunaLayout(const CampoLayout& campo, const db::ResultSet& consulta,
                                               const db::Dialect& dialect, FormaColunaLayout forma) {
    const bool segundaVia = forma == FormaColunaLayout::SegundaVia;
    // In the SegundaVia form a "U" field is neither decoded nor looked up: it counts as a constant
    // and its conteudo is output.
    const bool unicode = !segundaVia && campo.tipo == QLatin1String("U");
    const bool variavel = campo.tipo == QLatin1String("V") || unicode;

    Natureza natureza = Natureza::Constante;
    QString coluna;
    if (variavel) {
        // The first column whose normalized name matches is taken, so with both peso and PESO in
        // the result the earlier one wins.
        const db::Column* encontrada = nullptr;
        for (const db::Column& c : consulta.columns())
            if (nomeColunaLayout(c.name) == campo.conteudo) {
                encontrada = &c;
                break;
            }
        if (!encontrada)
            throw ErroCampoLayout(
                QStringLiteral("O campo ") + campo.conteudo +
                QStringLiteral(" do Layout de Etiqueta não existe no resultado do SQL do layout."));
        // Uses the name as the database reported it, not as the layout writes it: once quoted,
        // "PESO" would not find a column called peso.
        coluna = identificadorSql(encontrada->name);
        switch (encontrada->type) {
        case db::Type::Integer:
        case db::Type::Float:
            natureza = Natureza::Numero;
            break;
        case db::Type::DateTime:
            natureza = Natureza::DataHora;
            break;
        case db::Type::Text:
        // A column with no value to tell its type by (SQLite types by value): every expression gives
        // null for it, whatever the type, so it is taken as text.
        case db::Type::Null:
            natureza = Natureza::Texto;
            break;
        }
    }

    // Content and format are free text from the layout tables and become part of the SQL, so both
    // must pass through literalSql.
    const QString k = literalSql(campo.conteudo);
    const QString f = literalSql(campo.formato);
    const QString n = QString::number(campo.tamanho);
    const QString nls = QString::fromLatin1(kNls);
    // The second copy is padded to tamanho and not trimmed, whatever fixo and eliminaEspacoVazio
    // say.
    const bool fixo = segundaVia || campo.fixo == 1;
    const bool apara = !segundaVia && campo.eliminaEspacoVazio == 1;

    QString expressao;
    switch (natureza) {
    case Natureza::Constante:
        expressao = apara ? dialect.trim(k) : (fixo ? dialect.rpad(k, n) : k);
        break;
    case Natureza::Numero: {
        // Blanks that the number format puts in front are removed before padding, so the digits
        // start at the first position of the field. The plain form further down keeps those
        // blanks.
        const QString texto = dialect.trim(dialect.numberToChar(coluna, f, nls));
        if (apara)
            expressao = texto;
        else if (fixo)
            expressao = dialect.rpad(texto, n);
        else
            expressao = dialect.numberToChar(coluna, f, nls);
        break;
    }
    case Natureza::DataHora: {
        const QString texto = dialect.dateTimeToChar(coluna, f);
        expressao = apara ? dialect.trim(texto) : (fixo ? dialect.rpad(texto, n) : texto);
        break;
    }
    case Natureza::Texto:
        expressao = apara ? dialect.trim(coluna) : (fixo ? dialect.rpad(coluna, n) : coluna);
        break;
    }

    ColunaLayout c;
    c.grupo = campo.ordemRegistro;
    c.unicode = unicode;
    c.variavel = variavel;
    // Fields of one register share an alias on purpose: all of register 2 are X2, or X2UNICODE
    // when decoded, and that alias is the group that decides line breaks. Repeated names do no
    // harm because the values are read by column index.
    c.alias = QLatin1Char('X') + QString::number(campo.ordemRegistro) +
              (unicode ? QStringLiteral("UNICODE") : QString());
    c.expressao = expressao + QStringLiteral(" AS ") + identificadorSql(c.alias);
    return c;
}

// Adds each expression to the SQL and its description to colunas in the same step. Index c must
// mean the same field in both, since the text functions pair them by position.
ConsultaRegistro MontarConsultaRegistro(const std::vector<CampoLayout>& campos, const db::ResultSet& consulta,
                                        const QString& sqlConsulta, const db::Dialect& dialect,
                                        FormaColunaLayout forma) {
    ConsultaRegistro r;
    QString lista;
    for (const CampoLayout& campo : campos) {
        // One "U" field is enough to switch the whole label to direct mode.
        if (forma == FormaColunaLayout::Etiqueta && campo.tipo == QLatin1String("U"))
            r.modoDireto = true;
        std::optional<ColunaLayout> coluna = MontarColunaLayout(campo, consulta, dialect, forma);
        if (!coluna)
            continue;
        lista += lista.isEmpty() ? QStringLiteral("SELECT ") : QStringLiteral(", \n");
        lista += coluna->expressao;
        r.colunas.push_back(std::move(*coluna));
    }
    // Without fields the wrapper still returns one null per row of the query. In both forms the
    // line break before the closing parenthesis matters: if the layout's SQL ends in a "--"
    // comment, the parenthesis would otherwise be swallowed by it.
    if (r.colunas.empty())
        r.sql = QStringLiteral("SELECT NULL LINHA FROM (") + sqlConsulta + QStringLiteral("\n) T");
    else
        r.sql = lista + QStringLiteral("   FROM (") + sqlConsulta + QStringLiteral("\n) T");
    return r;
}

// The fixed SQL wins unless it is blank, and is returned trimmed; the layout's SQL is returned
// untouched.
QString sqlConsultaRegistro(const QString& sqlFixaImpressao, const QString& sqlLayout) {
    const QString fixa = sqlFixaImpressao.trimmed();
    return fixa.isEmpty() ? sqlLayout : fixa;
}

// Joins neighbouring columns of the same group into one line. A row with groups X1, X1, X2 and
// values A, B, C gives the lines AB and C. Values of variable fields enter through valor and
// constants through comandos, which keeps data apart from the layout's own printer commands.
QStringList LinhasArquivoRegistro(const db::ResultSet& resultado, const ConsultaRegistro& consulta) {
    QStringList linhas;
    const int colunas = resultado.columnCount();
    // The lines are joined on their way to the printer: the place in the ZPL carries on from one line
    // (and row) to the next.
    TextoZpl linha;
    for (int r = 0; r < resultado.rowCount(); ++r) {
        // Must come before grupoColuna is asked for column 0, which does not exist in a result
        // without columns.
        if (colunas == 0)
            continue;
        // Starting from the first column's own group avoids an empty line at the start of each
        // row.
        QString grupo = grupoColuna(resultado, consulta, 0);
        for (int c = 0; c < colunas; ++c) {
            const QString g = grupoColuna(resultado, consulta, c);
            if (g != grupo)
                linhas << aparar(linha.retirar());
            const QString valor = resultado.at(r, c).toString();
            if (static_cast<size_t>(c) < consulta.colunas.size() &&
                consulta.colunas[static_cast<size_t>(c)].variavel)
                linha.valor(valor);
            else
                linha.comandos(valor);
            grupo = g;
        }
        // Closes the row's last group, which has no following column to trigger it; a line
        // therefore never spans two rows.
        linhas << aparar(linha.retirar());
    }
    return linhas;
}

// Every line, the last included, ends in CR LF; a result without rows gives an empty text.
QString TextoArquivoRegistro(const db::ResultSet& resultado, const ConsultaRegistro& consulta) {
    QString texto;
    for (const QString& linha : LinhasArquivoRegistro(resultado, consulta))
        texto += linha + QStringLiteral("\r\n");
    return texto;
}

// Runs all columns of all rows together with no line ends and no trimming, so any break or blank
// in the output comes from the values themselves.
QString TextoDiretoRegistro(const db::ResultSet& resultado, const ConsultaRegistro& consulta) {
    TextoZpl texto;
    for (int r = 0; r < resultado.rowCount(); ++r)
        for (int c = 0; c < resultado.columnCount(); ++c) {
            QString valor = resultado.at(r, c).toString();
            // Decoding comes before the value is handed to the ZPL text, which then receives the
            // real characters and not their hexadecimal digits.
            if (colunaUnicode(resultado, consulta, c))
                valor = HexParaTexto(valor.toLatin1());
            if (static_cast<size_t>(c) < consulta.colunas.size() &&
                consulta.colunas[static_cast<size_t>(c)].variavel)
                texto.valor(valor);
            else
                texto.comandos(valor);
        }
    return texto.texto();
}

namespace {

// Binds just the parameters the SQL mentions, so callers can pass one common list whatever a given
// layout uses.
void ligar(db::Query& q, const std::vector<ParametroRegistro>& parametros) {
    for (const ParametroRegistro& p : parametros)
        if (q.hasParameter(p.nome))
            q.bind(p.nome, p.valor);
}

} // namespace

namespace {

constexpr char kDescricaoLayout[] = "SELECT L.DESCRICAO AS DESCRICAO FROM ZELTA_VEN.LAYOUT_EXP L\n"
                                    " WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT_EXP";

// Words that, inside a query, change data, the schema or rights, or take locks (a data-modifying
// WITH, SELECT INTO, FOR UPDATE), taken as whole words of code. Words that start other statements
// need no place here: the text must start with SELECT or WITH and hold one statement.
const QStringList& palavrasRecusadas() {
    static const QStringList palavras{
        QStringLiteral("INSERT"),   QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
        QStringLiteral("MERGE"),    QStringLiteral("UPSERT"), QStringLiteral("INTO"),
        QStringLiteral("CREATE"),   QStringLiteral("DROP"),   QStringLiteral("ALTER"),
        QStringLiteral("TRUNCATE"), QStringLiteral("GRANT"),  QStringLiteral("REVOKE"),
        QStringLiteral("COPY"),     QStringLiteral("LOCK"),   QStringLiteral("PRAGMA"),
        QStringLiteral("ATTACH"),   QStringLiteral("DETACH"), QStringLiteral("VACUUM")};
    return palavras;
}

} // namespace

// Returns an empty string when the SQL is accepted, else a short reason that
// VerificaConsultaLayout puts in its message. The checks run on code only, so a word such as
// DELETE inside a quoted text does not count.
QString motivoConsultaLayoutRecusada(const QString& sql) {
    // The code of the text, quoted parts and comments set apart as blanks.
    QString codigo;
    bool textoE = false;
    const QStringView inteiro(sql);
    // The scanner is used just to visit the code: nothing is written to the callback's output and
    // the returned text is dropped. The blank added after each piece keeps words on either side of
    // a comment from merging into one.
    db::rewriteSqlCode(inteiro, [&](QStringView trecho, QString&) {
        codigo += trecho;
        codigo += QLatin1Char(' ');
        // Position in the whole SQL just after this piece, found from its address; this relies on
        // trecho being a view into the same buffer as inteiro.
        const qsizetype fim = trecho.data() - inteiro.data() + trecho.size();
        // Finds an E standing alone right before a quote, as in = E'a'. DATE'2020-01-01' passes
        // because a letter precedes its E. In PostgreSQL the E form reads backslash escapes, so \'
        // does not close the text as it would in a standard literal.
        if (fim < inteiro.size() && inteiro[fim] == QLatin1Char('\'') && !trecho.isEmpty() &&
            trecho.back().toUpper() == QLatin1Char('E') &&
            (trecho.size() == 1 || !(trecho[trecho.size() - 2].isLetterOrNumber() ||
                                     trecho[trecho.size() - 2] == QLatin1Char('_'))))
            textoE = true;
    });
    if (textoE)
        return QStringLiteral("texto E'' não é aceito");
    QString corpo = codigo.trimmed();
    while (corpo.endsWith(QLatin1Char(';')))
        corpo = corpo.chopped(1).trimmed();
    if (corpo.contains(QLatin1Char(';')))
        return QStringLiteral("mais de um comando");
    // Digits, underscore and $ belong to the word, so a column called UPDATE_DATE is one word and
    // is not mistaken for UPDATE.
    static const QRegularExpression palavra(QStringLiteral("[A-Za-z_][A-Za-z0-9_$]*"));
    QStringList palavras;
    for (auto it = palavra.globalMatch(corpo); it.hasNext();)
        palavras << it.next().captured().toUpper();
    // value(0) gives an empty string when there are no words, so blank SQL is refused here without
    // a separate test.
    const QString primeira = palavras.value(0);
    if (primeira != QLatin1String("SELECT") && primeira != QLatin1String("WITH"))
        return QStringLiteral("não começa por SELECT ou WITH");
    for (const QString& p : palavras)
        if (palavrasRecusadas().contains(p))
            return QStringLiteral("contém %1").arg(p);
    return {};
}

// Throws ErroLayoutEtiqueta when the SQL is refused and does nothing otherwise. The description is
// fetched only after a refusal, so an accepted layout costs no extra query.
void VerificaConsultaLayout(Database& database, double idLayout, const QString& sql) {
    const QString motivo = motivoConsultaLayoutRecusada(sql);
    if (motivo.isEmpty())
        return;
    QString descricao;
    // A failed lookup must not replace the refusal, which is the error the user needs to see.
    try {
        db::Query q(database.connection(), QString::fromLatin1(kDescricaoLayout));
        q.bind(u"ID_LAYOUT_EXP", db::Value::fromNumber(idLayout));
        q.open();
        if (!q.isEmpty())
            descricao = q.first(u"DESCRICAO").toString().trimmed();
    } catch (const std::exception&) {
        // The message names the layout by its id alone.
    }
    // With the description Caixa and id 12 the message names the layout as Caixa (12).
    QString nome = db::numberText(idLayout);
    if (!descricao.isEmpty())
        nome = descricao + QStringLiteral(" (") + nome + QLatin1Char(')');
    throw ErroLayoutEtiqueta(QStringLiteral("O SQL do Layout de Etiqueta ") + nome +
                             QStringLiteral(" não é uma única consulta (") + motivo +
                             QStringLiteral("). Por favor verifique."));
}

// Runs the layout's query twice: once alone, for the column names and types that choose each
// field's formatting, and once inside the wrapper, for the formatted values.
LayoutRegistroAberto AbrirLayoutRegistro(Database& database, double idLayout, const QString& sqlConsulta,
                                         const std::vector<ParametroRegistro>& parametros,
                                         FormaColunaLayout forma) {
    // Has to stay ahead of everything else, so that refused SQL never reaches the database.
    VerificaConsultaLayout(database, idLayout, sqlConsulta);
    db::Connection& conexao = database.connection();
    db::Query consulta(conexao, sqlConsulta);
    ligar(consulta, parametros);
    consulta.open();
    const std::vector<CampoLayout> campos = LerCamposLayout(database, idLayout);
    LayoutRegistroAberto aberto;
    aberto.consulta =
        MontarConsultaRegistro(campos, consulta.result(), sqlConsulta, conexao.dialect(), forma);
    db::Query wrapper(conexao, aberto.consulta.sql);
    // The wrapper contains the original SQL with its parameters, so the same list has to be bound
    // again.
    ligar(wrapper, parametros);
    wrapper.open();
    // Rows and column descriptions are returned together because the text functions need both from
    // the same run.
    aberto.resultado = wrapper.result();
    return aberto;
}
