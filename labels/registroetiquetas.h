#pragma once

#include <QLoggingCategory>

// The label layer's log ("pesagem.labels"): each label job handed to a printer port or a spooler
// queue and its outcome. Quiet below warnings unless the rules switch it on; failures are warnings.
Q_DECLARE_LOGGING_CATEGORY(lcEtiquetas)
