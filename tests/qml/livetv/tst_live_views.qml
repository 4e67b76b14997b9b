import QtQuick
import QtTest
import Orvelo
import Orvelo.Core

// The channel logo's letter and the recording dot's forms.
Item {
    id: stage
    width: 400
    height: 300

    Component {
        id: logoComponent
        ChannelLogo { size: 56 }
    }
    Component {
        id: dotComponent
        RecDot { size: 14 }
    }

    TestCase {
        name: "LiveViews"
        when: windowShown

        function letterOf(logo) {
            for (let i = 0; i < logo.children.length; ++i) {
                const child = logo.children[i]
                if (child.text !== undefined && child.visible)
                    return child.text
            }
            return null
        }

        function test_logoLetter_data() {
            return [
                { tag: "empty name", name: "", letter: "?" },
                { tag: "accented", name: "Één", letter: "É" },
                { tag: "combined", name: "e\u0301cole", letter: "e\u0301" },
            ]
        }
        function test_logoLetter(data) {
            const logo = createTemporaryObject(logoComponent, stage, { channel: liveDriver.channel(data.name) })
            verify(logo.fallback)
            compare(letterOf(logo), data.letter)
            compare(logo.width, 56)
        }

        function test_dot_data() {
            return [
                { tag: "recording with series", state: "recording", series: true, tip: "Recording", width: 14 },
                { tag: "planned with series", state: "scheduled", series: true, tip: "Recording planned", width: 28 },
                { tag: "series only", state: undefined, series: true, tip: "Series recording", width: 14 },
                { tag: "neither", state: undefined, series: false, tip: "", width: 0 },
            ]
        }
        function test_dot(data) {
            const dot = createTemporaryObject(dotComponent, stage,
                                              { recordingState: data.state, series: data.series })
            compare(dot.tooltip, data.tip)
            compare(dot.width, data.width)
            compare(dot.visible, data.width > 0)
        }
    }
}
