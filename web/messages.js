// What the page has to say, one message per subject: a control's value (its state field: 'speed',
// 'seed', 'size', ...), whether set there, by a key or by the URL's parameter; a loaded file; the
// clipboard; the recording. A new message replaces its subject's old one, and a subject's message
// goes once its value is set right, so that no message speaks of something already fixed.
export class Messages {
  constructor(element) {
    this.element = element;
    this.texts = new Map(); // in the order the subjects spoke
  }

  report(subject, text) {
    this.texts.delete(subject);
    this.texts.set(subject, text);
    this.show();
  }

  settle(subject) {
    if (this.texts.delete(subject)) this.show();
  }

  show() {
    this.element.textContent = [...this.texts.values()].join('\n');
    this.element.hidden = this.texts.size === 0;
  }
}
