#pragma once

#include <QString>

class DiscoveryDiagnosis;

// What the views say about a discovery that found nothing: a short cause for the status capsule
// (empty where its usual wording stays), the explanation with what to do, and the command to run
// where one helps (empty otherwise). All empty while a phone is listed.
struct DiscoveryHint
{
    QString title;
    QString explanation;
    QString command;
    // Whether "rescan" is worth offering next to the explanation.
    bool offersRescan = false;

    static DiscoveryHint of(const DiscoveryDiagnosis &diagnosis);
};
