// Shotcut's entry for the vek frei0r filter: Filters > + > Video > "Fractal (vek)". On a Color clip
// (Open Other > Color) it is the fractal on that colour, as Shotcut's own generator filters are used;
// the filter keeps the clip's alpha, so on a transparent Color clip (alpha 0) the tracks below show
// wherever the fractal, drawn opaque, is not.
import QtQuick 2.0
import org.shotcut.qml 1.0

Metadata {
    type: Metadata.Filter
    objectName: 'vekFractal'
    name: qsTr('Fractal (vek)')
    keywords: qsTr('ifs iterated function system morph generator visualizer', 'search keywords for the Fractal (vek) video filter') + ' fractal vek'
    mlt_service: 'frei0r.vek_filter'
    qml: 'ui.qml'
    icon: 'icon.png'
}
