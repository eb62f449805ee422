#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

#include <optional>

// For what must be set before the application object exists (a scale, a locale): runs the
// current test function and data row again in a process of its own, this test binary started
// with `environment` (behind `launcher`, such as an xvfb-run command line, when one is given).
// Nothing when the row passed there; otherwise what the child printed.
std::optional<QByteArray> runRowInChild(const QProcessEnvironment &environment, QStringList launcher = {});
