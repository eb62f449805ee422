/*
 * By default a browser ignores kept names; limited ones override this.
 */
#include "platform/DnsSdBrowser.h"

DnsSdBrowser::~DnsSdBrowser() = default;

void DnsSdBrowser::setKeptInstanceNames(const QStringList &) {}
