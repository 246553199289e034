// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/IconDecoratedModel.h"

#include <QApplication>
#include <QStyle>

namespace saffrel {

// Adds an icon to column 0 and right alignment to column 4, and passes other requests to the
// source model. The icon key is the source's UserRole value; each key's icon, the fallback
// included, is cached.
QVariant IconDecoratedModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::DecorationRole && index.column() == 0) {
        const QString key = QIdentityProxyModel::data(index, Qt::UserRole).toString();
        if (key.isEmpty()) return {};
        auto it = icons_.constFind(key);
        if (it == icons_.constEnd()) {
            static const QString prefix = QStringLiteral("ICONKEY");
            // The theme is asked for the key without its prefix: "ICONKEYaudio-mpeg" becomes
            // "audio-mpeg", while a key without the prefix is used whole.
            const QString mimeIcon = key.startsWith(prefix) ? key.mid(prefix.size()) : key;
            QIcon icon = QIcon::fromTheme(mimeIcon);
            if (icon.isNull()) icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
            it = icons_.insert(key, icon);
        }
        return *it;
    }
    if (role == Qt::TextAlignmentRole && index.column() == 4)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return QIdentityProxyModel::data(index, role);
}

}  // namespace saffrel
