#pragma once

#include <QDialog>
#include <QString>

// Help > About: the version, where the app keeps its data and its settings, and its licence.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    struct Facts
    {
        QString version;
        QString dataFolder;
        QString settingsFile;
    };

    explicit AboutDialog(const Facts &facts, QWidget *parent = nullptr);
};
