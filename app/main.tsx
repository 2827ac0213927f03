// The page's composition root: the style sheet, the stored theme before the first render, the
// money formatter the core uses for its texts, then the application.
import { render } from 'preact';
import './styles/index.css';
import { App } from './App';
import { installCoreMoneyFormatter } from './frame/CurrencyStore';
import { applyStoredTheme } from './frame/ThemeStore';

applyStoredTheme();
installCoreMoneyFormatter();
render(<App />, document.getElementById('root')!);
