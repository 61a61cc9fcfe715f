// The panel of "Fractal (vek)" in Shotcut: the frei0r filter's parameters by name. Speed shows as
// the effect's 1 to 19 and is stored as frei0r's 0..1, (speed - 1) / 18; the host rate is the
// frames a second of the timeline the morph steps along, one of the common rates or any typed.
// Shotcut 22.12 keyframes numbers and rectangles only, so the colour is one value for the clip.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import Shotcut.Controls 1.0 as Shotcut

Item {
    readonly property int minSpeed: 1
    readonly property int maxSpeed: 19
    readonly property string defaultColor: '#ffffff'
    readonly property int defaultSpeed: 6
    readonly property string defaultSeed: '10'
    readonly property double seedCount: 4294967296
    readonly property var hostRates: ['24', '25', '29.97', '30', '50', '59.94', '60']
    readonly property string defaultHostRate: '60'
    readonly property var defaultParameters: ['color', 'speed', 'seed', 'enable', 'host_rate']

    function speedToParam(speed) {
        return (speed - minSpeed) / (maxSpeed - minSpeed);
    }

    function speedFromParam(value) {
        return Math.round(value * (maxSpeed - minSpeed)) + minSpeed;
    }

    function setHostRate(rate) {
        filter.set('host_rate', rate);
        hostRateCombo.editText = rate;
    }

    function setControls() {
        colorPicker.value = filter.get('color');
        speedSlider.value = speedFromParam(filter.getDouble('speed'));
        seedField.text = filter.get('seed');
        enableCheckBox.checked = filter.getDouble('enable') >= 0.5;
        const rate = filter.get('host_rate');
        hostRateCombo.currentIndex = hostRates.indexOf(rate);
        hostRateCombo.editText = rate;
    }

    width: 350
    height: 200
    Component.onCompleted: {
        presetItem.parameters = defaultParameters;
        if (filter.isNew) {
            filter.set('color', defaultColor);
            filter.set('speed', speedToParam(defaultSpeed));
            filter.set('seed', defaultSeed);
            filter.set('enable', 1);
            filter.set('host_rate', defaultHostRate);
            filter.savePreset(defaultParameters);
        }
        setControls();
    }

    GridLayout {
        columns: 3
        anchors.fill: parent
        anchors.margins: 8

        Label {
            text: qsTr('Preset')
            Layout.alignment: Qt.AlignRight
        }

        Shotcut.Preset {
            id: presetItem

            Layout.columnSpan: 2
            onPresetSelected: setControls()
        }

        Label {
            text: qsTr('Color')
            Layout.alignment: Qt.AlignRight
        }

        Shotcut.ColorPicker {
            id: colorPicker

            onValueChanged: filter.set('color', value)
        }

        Shotcut.UndoButton {
            onClicked: colorPicker.value = defaultColor
        }

        Label {
            text: qsTr('Speed')
            Layout.alignment: Qt.AlignRight
        }

        Shotcut.SliderSpinner {
            id: speedSlider

            minimumValue: minSpeed
            maximumValue: maxSpeed
            stepSize: 1
            decimals: 0
            onValueChanged: filter.set('speed', speedToParam(value))
        }

        Shotcut.UndoButton {
            onClicked: speedSlider.value = defaultSpeed
        }

        Label {
            text: qsTr('Seed')
            Layout.alignment: Qt.AlignRight
        }

        RowLayout {
            TextField {
                id: seedField

                Layout.fillWidth: true
                Layout.minimumWidth: widestSeed.width + leftPadding + rightPadding
                selectByMouse: true
                onEditingFinished: filter.set('seed', text)

                Shotcut.HoverTip {
                    text: qsTr('A whole number 0 to 4294967295 reproduces a drawing; "time" seeds from the clock')
                }

                TextMetrics {
                    id: widestSeed

                    font: seedField.font
                    text: String(seedCount - 1)
                }
            }

            Shotcut.Button {
                text: qsTr('New seed')
                onClicked: {
                    seedField.text = String(Math.floor(Math.random() * seedCount));
                    filter.set('seed', seedField.text);
                }
            }
        }

        Shotcut.UndoButton {
            onClicked: {
                seedField.text = defaultSeed;
                filter.set('seed', defaultSeed);
            }
        }

        Item {
            width: 1
        }

        CheckBox {
            id: enableCheckBox

            text: qsTr('Draw the fractal')
            onClicked: filter.set('enable', checked ? 1 : 0)
        }

        Item {
            width: 1
        }

        Label {
            text: qsTr('Morph steps a second')
            Layout.alignment: Qt.AlignRight
        }

        Shotcut.ComboBox {
            id: hostRateCombo

            editable: true
            model: hostRates
            onActivated: setHostRate(hostRates[index])
            onAccepted: setHostRate(editText)
        }

        Shotcut.UndoButton {
            onClicked: {
                hostRateCombo.currentIndex = hostRates.indexOf(defaultHostRate);
                setHostRate(defaultHostRate);
            }
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
