// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QIcon>
#include <QIdentityProxyModel>

namespace saffrel {

// Puts the file-type icon in front of each row's rename name. The list holds only the icon key; the
// image is made once per key and kept for the life of the program.
class IconDecoratedModel : public QIdentityProxyModel {
    Q_OBJECT
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    mutable QHash<QString, QIcon> icons_;
};

}  // namespace saffrel
