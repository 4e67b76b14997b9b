import QtQuick
import QtTest
import Orvelo.Core

// The image address helper as views see it; the test session has no server.
TestCase {
    name: "ImageAddress"

    function test_withoutServerEverySourceIsEmpty() {
        compare(ImageAddress.base, "")
        compare(ImageAddress.source("thumb", "/a1/b2.jpg"), "")
        compare(ImageAddress.directSource("/api/photos/7/view"), "")
        compare(ImageAddress.source("thumb", ""), "")
    }
}
