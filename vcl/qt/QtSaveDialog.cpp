#include "QtSaveDialog.h"

#include "QtText.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

namespace {

// "CSV files (*.csv)": Qt's form of a filter, whose patterns are separated
// by spaces where the request may separate them by semicolons.
QString FilterText(const TFileFilter& filter)
{
    QString patterns = ToQString(filter.Pattern);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return QStringLiteral("%1 (%2)").arg(ToQString(filter.Description), patterns.simplified());
}

} // namespace

UnicodeString ShowSaveDialog(const TSaveRequest& request)
{
    QStringList filters;
    for (const TFileFilter& filter : request.Filters)
        filters.append(FilterText(filter));
    QString selected = filters.isEmpty() ? QString() : filters.first();
    const QString path =
        QFileDialog::getSaveFileName(QApplication::activeWindow(), ToQString(request.Title),
                                     ToQString(request.FileName), filters.join(QStringLiteral(";;")), &selected);
    return FromQString(path);
}
