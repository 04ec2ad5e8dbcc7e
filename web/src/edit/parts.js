// The edit page's parts, in place of the listing: the controls, an editor for each source, the
// compiler's messages and what the page cannot do; and beside them the guide in the page, with
// Check and the report of the last Check after its first paragraph (a wide screen has it below
// the terminal).

export function element(tag, properties = {}, children = []) {
  const made = Object.assign(document.createElement(tag), properties);
  made.append(...children);
  return made;
}

function button(id, textContent, disabled) {
  return element('button', { type: 'button', id, textContent, disabled });
}

// Makes the parts; editing is the editor module, onChange(name, text) follows each edit.
// Returns the parts: the buttons, status, the diagnostics with their messageList and
// messagesText, checkReport, and editors by name.
export function makeParts(manifest, sources, editing, onChange) {
  const parts = {
    runButton: button('run', 'Run', true),
    stopButton: button('stop', 'Stop', true),
    resetButton: button('reset', 'Reset', false),
    checkButton: button('check', 'Check', true),
    status: element('span', {
      id: 'edit-status',
      role: 'status',
      textContent: 'Loading the compiler…',
    }),
    // The compiler's messages: one button for each that marks a line, which moves the cursor
    // there, then all that clang wrote.
    diagnostics: element('div', { id: 'diagnostics', hidden: true }),
    messageList: element('ul', { className: 'message-list' }),
    messagesText: element('pre'),
    // The report's summary is a live region, there before the first Check so that every
    // report is said.
    checkReport: {
      summary: element('p', { id: 'check-summary', role: 'status' }),
      details: element('div'),
    },
    editors: {},
  };
  const guide = element('section', {
    className: 'guide',
    ariaLabel: 'Guide',
    innerHTML: manifest.guide,
  });
  const limits = element('p', { className: 'limits', innerHTML: manifest.limits });
  const sections = Object.keys(sources).map((name) => {
    const section = element('section', { className: 'source editing' }, [
      element('h2', { textContent: name }),
    ]);
    parts.editors[name] = editing.createEditor(section, sources[name], {
      label: name,
      onChange: (text) => onChange(name, text),
      onRun: () => parts.runButton.click(),
    });
    return section;
  });
  parts.diagnostics.append(parts.messageList, parts.messagesText);
  const { runButton, stopButton, resetButton, checkButton, status } = parts;
  const toolbar = element('p', { className: 'edit-controls' }, [
    runButton,
    stopButton,
    resetButton,
    checkButton,
    status,
  ]);
  const listing = document.querySelector('.listing');
  listing.replaceChildren(toolbar, ...sections, parts.diagnostics, limits);
  listing.after(guide);
  listing.parentElement.classList.add('editing');
  const report = element('div', { id: 'check-report' }, [
    parts.checkReport.summary,
    parts.checkReport.details,
  ]);
  (guide.querySelector('h2 + p') ?? guide.firstChild)?.after(
    element('p', {}, [checkButton]),
    report,
  );
  return parts;
}
