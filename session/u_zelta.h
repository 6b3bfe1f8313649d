#pragma once

#include "db/value.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class Database;

// Shared database routines. Each creates its own query on the database it is given (the library's
// "Data_Base", or a database object of the caller's own), runs one statement and frees it; none keeps
// state and none falls back on a library-wide database.
// Table and column names passed to BuscaCampo and LerConfiguracao are program constants, never
// operator input: operator input only travels as bound values.

QString NomeEmpresa(double codigo, Database& database);
QString UsuarioBanco(Database& database);
db::Value BuscaCampo(const QString& tabela, const QString& campo, const QString& chave,
                     const QString& condicao, const db::Value& valorChave, Database& database);
db::Value LerConfiguracao(const QString& campo, Database& database);
db::Value EmpresaAtual(Database& database);
double ProximoSequencial(const QString& nome, Database& database);
QDateTime DataHoraServidor(Database& database);
void LimpaClausulaIn(int chave, Database& database);
// `valor` keeps the caller's value type: numbers, date-times and texts are accepted; any other type
// (null, Boolean, 64-bit or unsigned integers, ...) raises "Tipo de dado inválido!".
void InsereClausulaIn(int chave, const QVariant& valor, Database& database);
QString NomeEstacao();
void RegistraUsoLayout(Database& database, double idLayout);
QString HexParaTexto(const QByteArray& hex);
// Reads and consumes the host's session rows; returns them as "name=value" lines, each ended by CR LF.
// A row whose name or value holds a line break (which would add parameters of its own) is refused:
// the rows are consumed all the same and db::Error names the first such row (never its value).
QString SincronizaSessao(Database& database);

// Marker of the host's session rows.
inline constexpr char kSessionMarker[] = "*BDE*";
