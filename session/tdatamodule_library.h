#pragma once

#include "session/database.h"
#include "session/grid_localizer.h"
#include "session/installation_settings.h"

#include <QObject>
#include <QStringList>

// The library's data module: owner of the one database object "Data_Base" that every query of the
// library is bound to, and of the screen-language dispatcher and the grid localizer (set up by the
// screen layer through languageChanged()).
class TDataModule_Library : public QObject {
    Q_OBJECT
  public:
    explicit TDataModule_Library(QObject* parent = nullptr);
    ~TDataModule_Library() override;

    Database Database1{QStringLiteral("Data_Base")};
    GridLocalizer cxLocalizer;

    // Creation handler: loads the optional grid translation file.
    void DataModuleCreate();

    // Runs after each log-in of the database's own: role, NLS settings and the session's company.
    void Database1AfterConnect(Database& sender);
    // Sets the session's current company.
    void SetEmpresa(double codigo_empresa);

    // Attaches Database1 to a host's handle and takes over the host's session rows as its
    // parameter list. On a failure while reading or deleting the rows the object stays attached to
    // the handle with its previous parameter list, and the error goes on.
    void attachToHost(db::Backend backend, void* nativeHandle);

  signals:
    void attached();

  private:
    // Read once when the module is created; the log-ins of its own use them.
    const InstallationSettings settings_;
};

// The library-wide data module (created at load, freed by LibExit).
extern TDataModule_Library* DataModule_Library;

// The database named "Data_Base" of the library-wide data module; throws when there is none.
Database& Data_Base();
