import { render } from 'preact';
import './styles/index.css';
import './frame/CurrencyStore';
import { App } from './frame/App';
import { applyStoredTheme } from './frame/ThemeStore';

applyStoredTheme();
render(<App />, document.getElementById('root')!);
