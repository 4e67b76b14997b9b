import QtQuick
import Orvelo.Core

// The year review of one year, pushed by openWrapped. Not in this build
// yet.
PendingPage {
    property int year
    standalone: true
    title: L.homeYearInReview.arg(year)
}
